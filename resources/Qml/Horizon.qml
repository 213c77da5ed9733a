// The artificial horizon: a sky-and-ground ball that rolls and pitches behind a fixed
// aircraft symbol, inside a round bezel with a roll scale. The window sets rollDeg and
// pitchDeg (degrees).
import QtQuick 2.15
import QtGraphicalEffects 1.15

Item {
    id: root
    width: 300
    height: 300

    property real rollDeg: 0
    property real pitchDeg: 0

    // Shown angles, following the set ones with a spring.
    property real shownRoll: rollDeg
    property real shownPitch: pitchDeg
    Behavior on shownRoll {
        SpringAnimation { spring: 4; damping: 0.37; modulus: 360 }
    }
    Behavior on shownPitch {
        SpringAnimation { spring: 4; damping: 0.37 }
    }

    Item {
        id: instrument
        readonly property real side: Math.min(root.width, root.height)
        readonly property real fontSize: Math.max(1, side * 0.033)
        width: side
        height: side
        anchors.centerIn: parent

        Rectangle {
            anchors.fill: parent
            radius: instrument.side / 10
            color: "#23303e"
        }

        Image {
            x: 0
            y: 0
            width: instrument.side + instrument.side / 59
            height: instrument.side + instrument.side / 20
            source: "qrc:///Icons/Program/Resources/dial.svg"
            sourceSize: Qt.size(1024, 1024)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        // Fixed roll scale.
        Item {
            id: rollScale
            width: instrument.side * 0.83
            height: width
            anchors.centerIn: parent

            Repeater {
                model: 13
                Rectangle {
                    id: minorMark
                    readonly property real angle: -30 + index * 5
                    visible: angle % 30 !== 0
                    color: "white"
                    width: Math.max(1, rollScale.width * 0.46 * 0.01)
                    height: rollScale.width * 0.46 * 0.08
                    x: rollScale.width / 2 - width / 2
                    y: rollScale.height / 2 - rollScale.width * 0.46
                    transform: Rotation {
                        origin.x: minorMark.width / 2
                        origin.y: rollScale.width * 0.46
                        angle: minorMark.angle
                    }
                }
            }
            Repeater {
                model: 7
                Item {
                    id: majorMark
                    readonly property real angle: -90 + index * 30
                    anchors.fill: parent
                    Rectangle {
                        id: majorBar
                        color: "white"
                        width: Math.max(1, rollScale.width * 0.5 * 0.02)
                        height: rollScale.width * 0.5 * 0.12
                        x: rollScale.width / 2 - width / 2
                        y: 0
                        transform: Rotation {
                            origin.x: majorBar.width / 2
                            origin.y: rollScale.width / 2
                            angle: majorMark.angle
                        }
                    }
                    // The mark's angle written on both sides of it, outside the ball.
                    Repeater {
                        model: majorMark.angle === 0 ? 0 : 2
                        Text {
                            readonly property real rad: (majorMark.angle + (index === 0 ? -7 : 7)) * Math.PI / 180
                            readonly property real r: rollScale.width * 0.5 * 0.93
                            x: rollScale.width / 2 + Math.sin(rad) * r - width / 2
                            y: rollScale.height / 2 - Math.cos(rad) * r - height / 2
                            color: "white"
                            font.pixelSize: instrument.fontSize * 0.9
                            text: Math.abs(majorMark.angle)
                        }
                    }
                }
            }
        }

        // The ball, clipped to a circle.
        Item {
            id: ballArea
            width: instrument.side * 0.71
            height: width
            anchors.centerIn: parent
            readonly property real fov: 75

            Item {
                id: ball
                anchors.fill: parent
                visible: false

                Item {
                    id: rolling
                    anchors.fill: parent
                    rotation: -root.shownRoll

                    Item {
                        id: strip
                        readonly property real pxPerDeg: ballArea.height / ballArea.fov
                        width: ballArea.width * 2
                        height: ballArea.height * (180 / ballArea.fov + 1)
                        x: (ballArea.width - width) / 2
                        y: (ballArea.height - height) / 2 + root.shownPitch * pxPerDeg

                        Rectangle {
                            width: parent.width
                            height: parent.height / 2
                            gradient: Gradient {
                                GradientStop { position: 0.0; color: "#004799" }
                                GradientStop { position: 0.5; color: "#004799" }
                                GradientStop { position: 1.0; color: "#4da0fe" }
                            }
                        }
                        Rectangle {
                            y: parent.height / 2
                            width: parent.width
                            height: parent.height / 2
                            gradient: Gradient {
                                GradientStop { position: 0.0; color: "#c78038" }
                                GradientStop { position: 0.25; color: "#9f662d" }
                                GradientStop { position: 1.0; color: "#9f662d" }
                            }
                        }

                        // Pitch ladder: a bar every 5 degrees.
                        Repeater {
                            model: 51
                            Item {
                                readonly property int deg: 125 - index * 5
                                readonly property bool major: deg % 10 === 0
                                width: strip.width
                                height: 1
                                y: strip.height / 2 - deg * strip.pxPerDeg
                                Rectangle {
                                    color: "white"
                                    width: ballArea.width * (parent.major ? 0.4 : 0.25)
                                    height: Math.max(1, ballArea.width * 0.01)
                                    anchors.centerIn: parent
                                }
                                Text {
                                    visible: parent.major && parent.deg !== 0
                                    color: "white"
                                    font.pixelSize: instrument.fontSize * 0.8
                                    text: parent.deg
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: parent.width / 2 - ballArea.width * 0.2 - width - 4
                                }
                                Text {
                                    visible: parent.major && parent.deg !== 0
                                    color: "white"
                                    font.pixelSize: instrument.fontSize * 0.8
                                    text: parent.deg
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: parent.width / 2 + ballArea.width * 0.2 + 4
                                }
                            }
                        }
                    }

                    // Roll pointer at the top, turning with the ball.
                    Canvas {
                        id: pointer
                        width: ballArea.width / 10
                        height: width
                        x: (ballArea.width - width) / 2
                        y: 0
                        onPaint: {
                            var ctx = getContext("2d")
                            ctx.reset()
                            ctx.beginPath()
                            ctx.moveTo(width / 2, 1)
                            ctx.lineTo(width - 1, height - 1)
                            ctx.lineTo(1, height - 1)
                            ctx.closePath()
                            ctx.fillStyle = "red"
                            ctx.fill()
                            ctx.strokeStyle = "white"
                            ctx.lineWidth = 1
                            ctx.stroke()
                        }
                    }
                }

                // Darkened rim, clipped with the ball.
                RadialGradient {
                    anchors.fill: parent
                    horizontalRadius: width
                    verticalRadius: height
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: "transparent" }
                        GradientStop { position: 0.48; color: "transparent" }
                        GradientStop { position: 0.5; color: "black" }
                    }
                }
            }

            Rectangle {
                id: mask
                anchors.fill: parent
                radius: width / 2
                visible: false
            }

            OpacityMask {
                anchors.fill: parent
                source: ball
                maskSource: mask
            }

            // Aircraft symbol, fixed.
            Canvas {
                id: aircraft
                width: ballArea.width * 0.75
                height: ballArea.width / 8
                anchors.centerIn: parent
                onWidthChanged: requestPaint()
                onPaint: {
                    var ctx = getContext("2d")
                    ctx.reset()
                    var w = width
                    var h = height
                    var mid = h / 2
                    function wShape() {
                        ctx.beginPath()
                        ctx.moveTo(w * 0.38, mid)
                        ctx.lineTo(w * 0.44, h * 0.9)
                        ctx.lineTo(w * 0.5, mid)
                        ctx.lineTo(w * 0.56, h * 0.9)
                        ctx.lineTo(w * 0.62, mid)
                        ctx.stroke()
                    }
                    ctx.lineCap = "round"
                    ctx.lineJoin = "round"
                    ctx.strokeStyle = "black"
                    ctx.lineWidth = Math.max(2, h * 0.18)
                    wShape()
                    ctx.strokeStyle = "white"
                    ctx.lineWidth = Math.max(1, h * 0.09)
                    wShape()
                    // Wing bars: black under yellow.
                    ctx.fillStyle = "black"
                    ctx.fillRect(0, mid - h * 0.12, w * 0.3, h * 0.24)
                    ctx.fillRect(w * 0.7, mid - h * 0.12, w * 0.3, h * 0.24)
                    ctx.fillStyle = "#ffd500"
                    ctx.fillRect(1, mid - h * 0.07, w * 0.3 - 2, h * 0.14)
                    ctx.fillRect(w * 0.7 + 1, mid - h * 0.07, w * 0.3 - 2, h * 0.14)
                }
            }

        }
    }
}
