// The dial: a round gauge of 260 degrees for one parameter. The window sets min, max,
// value, autoRange, name, unit, sensorLoaded, firstLoad and themeColor; the view works
// out the scale it draws (realMin, realMax, realStep, realDecimals).
import QtQuick 2.15

Rectangle {
    id: root
    width: 300
    height: 300
    color: "white"

    property real min: -1
    property real max: 1
    property real value: 0
    property bool sensorLoaded: false
    property bool firstLoad: true
    property bool autoRange: true
    property string name: ""
    property string unit: ""
    property string themeColor: ""
    property real realMin: -1
    property real realMax: 1
    property real realStep: 0.1
    property int realDecimals: 0

    signal sensorDropped(int id, int param)
    signal popupMenu()
    signal setFocus()

    onValueChanged: checkRange()
    onAutoRangeChanged: checkRange()
    onMinChanged: checkRange()
    onMaxChanged: checkRange()
    onUnitChanged: checkRange()
    onSensorLoadedChanged: {
        if (sensorLoaded) {
            if (firstLoad) {
                firstLoad = false
                fadeOut.stop()
                hint.opacity = 0
            } else {
                fadeOut.start()
            }
        } else {
            fadeOut.stop()
            hint.opacity = 1
        }
        scale.requestPaint()
    }

    function checkRange() {
        var degrees = unit === "\u00b0"
        var newMin = min
        var newMax = max
        if (autoRange) {
            if (min < 0 && max >= 0) {
                newMax = Math.ceil(Math.max(max, -min))
                newMin = -newMax
            } else if (max > min) {
                if (degrees) {
                    newMin = 0
                    newMax = 360
                } else if (max > 0) {
                    newMin = 0
                    newMax = max
                } else {
                    newMin = min
                    newMax = 0
                }
            } else {
                return
            }
        }
        var range = Math.max(newMax - newMin, 1)
        var step = 0.1
        while (step < range)
            step *= 10
        step /= 10
        if (step < 0.1)
            step = 0.1
        var decimals = step < 0.2 ? 1 : 0
        if (!degrees) {
            newMax = Math.ceil(newMax / step - 1e-9) * step
            if (newMin < 0 && newMax > 0 && autoRange)
                newMin = -newMax
            else
                newMin = Math.floor(newMin / step + 1e-9) * step
        }
        realDecimals = decimals
        realMin = newMin
        realMax = newMax
        realStep = step / 10
        scale.requestPaint()
    }

    Image {
        id: face
        anchors.fill: parent
        source: "qrc:///Icons/Program/Resources/dial.svg"
        sourceSize: Qt.size(1024, 1024)
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    Item {
        id: centre
        // The face's middle, a little left of and above the view's centre.
        x: root.width / 2 - face.paintedWidth * 0.01
        y: root.height / 2 - face.paintedHeight * 0.025
        width: 0
        height: 0
    }

    Canvas {
        id: scale
        anchors.fill: parent
        visible: root.sensorLoaded && root.min !== root.max
        onVisibleChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            if (!visible || root.realStep <= 0 || root.realMax <= root.realMin)
                return
            var radius = face.paintedWidth * 0.4
            var count = Math.round((root.realMax - root.realMin) / root.realStep)
            if (count > 1000)
                return
            ctx.fillStyle = "white"
            ctx.font = Math.max(8, Math.round(face.paintedWidth * 0.035)) + "px sans-serif"
            ctx.textAlign = "center"
            ctx.textBaseline = "middle"
            for (var i = 0; i <= count; ++i) {
                var angle = (-130 + 260 * i / count) * Math.PI / 180
                var major = i % 10 === 0
                ctx.save()
                ctx.translate(centre.x, centre.y)
                ctx.rotate(angle)
                if (major)
                    ctx.fillRect(-2, -radius, 4, 10)
                else
                    ctx.fillRect(-1, -radius, 2, 5)
                ctx.restore()
                if (major) {
                    var labelRadius = radius - 25
                    var lx = centre.x + Math.sin(angle) * labelRadius
                    var ly = centre.y - Math.cos(angle) * labelRadius
                    ctx.fillText((root.realMin + i * root.realStep).toFixed(root.realDecimals), lx, ly)
                }
            }
        }
    }

    Text {
        id: caption
        visible: root.sensorLoaded
        width: face.paintedWidth / 2
        height: face.paintedHeight / 3
        x: centre.x - width / 2 - face.paintedWidth * 0.015
        y: centre.y + face.paintedHeight / 4 - height / 2
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: "white"
        font.pointSize: 10
        fontSizeMode: Text.Fit
        minimumPointSize: 5
        textFormat: Text.StyledText
        text: "<b>" + root.escaped(root.name) + "</b><p>"
              + (root.unit === "" ? "" : "[" + root.escaped(root.unit) + "]") + "</p>"
    }

    Image {
        id: needle
        objectName: "needle"
        source: "qrc:///Icons/Program/Resources/dial-arrow.svg"
        height: face.paintedHeight * 0.4
        width: height / 10
        sourceSize: Qt.size(80, 800)
        smooth: true
        x: centre.x - width / 2
        y: centre.y - height
        transformOrigin: Item.Bottom
        property real target: {
            if (root.min === root.max || root.realMax === root.realMin)
                return 0
            var a = (root.value - root.realMin) * 260 / (root.realMax - root.realMin) - 130
            return Math.min(133, Math.max(-130, a))
        }
        rotation: target
        Behavior on rotation {
            SpringAnimation { spring: 1.4; damping: 0.15 }
        }
    }

    Image {
        id: hub
        source: "qrc:///Icons/Program/Resources/dial-middle.svg"
        height: face.paintedHeight * 0.15
        width: height
        sourceSize: Qt.size(256, 256)
        smooth: true
        x: centre.x - width / 2
        y: centre.y - height / 2
    }

    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    Rectangle {
        id: hint
        objectName: "hint"
        z: 100
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        height: Math.max(parent.height * 0.1, 25)
        color: root.themeColor === "" ? "#404040" : root.themeColor
        border.color: "black"
        visible: opacity > 0

        Text {
            objectName: "hintText"
            anchors.fill: parent
            anchors.margins: 2
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "white"
            font.pointSize: 24
            fontSizeMode: Text.Fit
            minimumPointSize: 10
            // Still too long at the smallest size: cut at the end with an ellipsis.
            elide: Text.ElideRight
            text: qsTr("Drag sensor param here")
        }

        NumberAnimation on opacity {
            id: fadeOut
            running: false
            to: 0
            duration: 200
        }
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/json"]
        onEntered: {
            root.color = "#d8d8d8"
            drag.accept(Qt.CopyAction)
        }
        onExited: root.color = "white"
        onDropped: {
            root.color = "white"
            var parsed
            try {
                parsed = JSON.parse(drop.getDataAsString("text/json"))
            } catch (e) {
                return
            }
            if (parsed && parsed.Sensor !== undefined && parsed.Param !== undefined) {
                drop.accept(Qt.CopyAction)
                root.sensorDropped(parsed.Sensor, parsed.Param)
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onReleased: {
            root.setFocus()
            if (mouse.button === Qt.RightButton)
                root.popupMenu()
            mouse.accepted = false
        }
    }
}
