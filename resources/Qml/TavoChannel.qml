// The channel a function is on, with an optional value next to it.
import QtQuick 2.9

Rectangle {
    id: item
    property int pWidth: -1
    property int pHeight: 0
    property int pFont: 0
    property string pText: ""
    property int pParam: 0
    property int pValue: 0
    property int pProportional: 1
    property int pValueId: 0
    property int exprValue: 0
    property int dots: 0
    signal updateParam(int param, int value)

    width: parent ? parent.width : 0
    height: Math.max(pHeight, left.implicitHeight + 6)
    color: "transparent"
    border.color: "#88aaaaaa"
    border.width: 1
    radius: 2

    function evaluate() { exprValue = pText !== "" ? MainWindow.parseExpr(pText) : 0 }
    function updateValue(list) {
        for (var i = 0; i < list.length; ++i) {
            if (list[i].id === pParam) {
                pValue = list[i].value
                evaluate()
            }
        }
    }
    Component.onCompleted: evaluate()

    Timer {
        interval: 800
        repeat: true
        running: item.pValue < 0 && item.visible
        onTriggered: item.dots = (item.dots + 1) % 4
    }

    Text {
        id: left
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        text: item.pValue < 0 ? ["...", "", ".", ".."][item.dots] : (item.pValue === 0 ? "N/A" : "Ch. " + item.pValue)
        font.pointSize: item.pFont === 3 ? 9 : 12
        font.bold: item.pFont === 1 || item.pFont === 3
    }
    Text {
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        visible: item.pText !== ""
        font.italic: true
        horizontalAlignment: Text.AlignRight
        textFormat: Text.StyledText
        font.pointSize: item.pFont === 3 ? 9 : 12
        text: item.pProportional === 1 ? item.exprValue + "%"
            : (item.pProportional !== 0 ? "" + item.exprValue
               : (item.exprValue > 0 ? "<font size='5' color='#00aa00'>\u2714</font>"
                                     : "<font size='5' color='#ff0000'>\u2718</font>"))
    }
}
