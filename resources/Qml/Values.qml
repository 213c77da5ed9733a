// The cards of the values window. The window sets "dataModel" (the list of parameters)
// and themeColor, and listens to sensorDropped, popupMenu and setFocus.
import QtQuick 2.15
import QtQuick.Controls 2.15

Rectangle {
    id: root
    width: 300
    height: 300
    color: "white"

    property bool firstLoad: true
    property string themeColor: ""

    signal sensorDropped(int id, int param)
    signal popupMenu(int index)
    signal setFocus()

    MouseArea {
        id: background
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        propagateComposedEvents: true
        onWheel: {
            var top = list.originY
            var bottom = Math.max(top, list.originY + list.contentHeight - list.height)
            list.contentY = Math.min(bottom, Math.max(top, list.contentY - wheel.angleDelta.y / 2))
        }
        onClicked: {
            root.setFocus()
            if (mouse.button === Qt.RightButton)
                root.popupMenu(-1)
        }
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 5
        clip: true
        // Cards are dragged, not the list: it scrolls by its bar and the wheel.
        interactive: false
        model: dataModel
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 500 }
        }
        displaced: Transition {
            NumberAnimation { properties: "x,y"; easing.type: Easing.OutQuad }
        }
        moveDisplaced: Transition {
            NumberAnimation { properties: "x,y"; easing.type: Easing.OutQuad }
        }

        delegate: MouseArea {
            id: cardArea
            objectName: "card"
            width: list.width - 8
            height: 62
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            drag.target: card
            property int visualIndex: index

            onReleased: {
                cursorShape = Qt.ArrowCursor
                root.setFocus()
                if (mouse.button === Qt.RightButton)
                    root.popupMenu(index)
            }

            Rectangle {
                id: card
                width: cardArea.width - 5
                height: 60
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                border.width: 1
                border.color: "#d8d8d8"
                radius: 5
                color: "white"

                Drag.active: cardArea.drag.active
                Drag.source: cardArea
                Drag.hotSpot.x: width / 2
                Drag.hotSpot.y: height / 2

                Text {
                    id: caption
                    x: 20
                    y: 5
                    font.pointSize: 10
                    text: name + ": " + label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    width: card.width / 2 - 20
                }
                Text {
                    anchors.top: caption.bottom
                    anchors.topMargin: 2
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 5
                    anchors.left: parent.left
                    width: card.width / 2
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    font.pointSize: 16
                    fontSizeMode: Text.Fit
                    minimumPointSize: 5
                    textFormat: Text.StyledText
                    text: "<b>" + root.escaped(value) + "</b>"
                }
                Text {
                    anchors.top: caption.bottom
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    horizontalAlignment: Text.AlignRight
                    textFormat: Text.PlainText
                    text: qsTr("Min: ") + minimum
                }
                Text {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 5
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    horizontalAlignment: Text.AlignRight
                    textFormat: Text.PlainText
                    text: qsTr("Max: ") + maximum
                }

                states: State {
                    when: cardArea.drag.active
                    ParentChange { target: card; parent: root }
                    AnchorChanges {
                        target: card
                        anchors.horizontalCenter: undefined
                        anchors.verticalCenter: undefined
                    }
                    PropertyChanges { target: card; opacity: 0.7; color: "#d8d8d8" }
                }
            }

            DropArea {
                anchors.fill: parent
                anchors.margins: 15
                keys: []
                onEntered: {
                    if (drag.source && drag.source.visualIndex !== undefined
                            && drag.source !== cardArea)
                        dataModel.move(drag.source.visualIndex, cardArea.visualIndex)
                }
            }
        }
    }

    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    DropArea {
        id: sensorDrop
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

    Connections {
        target: list
        function onCountChanged() { root.updateHint() }
    }
    Component.onCompleted: updateHint()

    function updateHint() {
        if (list.count > 0) {
            if (hint.opacity === 0)
                return
            if (firstLoad) {
                firstLoad = false
                hint.opacity = 0
            } else if (!fadeOut.running) {
                fadeOut.start()
            }
        } else {
            fadeOut.stop()
            hint.opacity = 1
        }
    }
}
