// A text; a dynamic one has expressions in braces that follow the device's values.
import QtQuick 2.9

Item {
    id: item
    property int pWidth: -1
    property int pHeight: 0
    property int pFont: 0
    property string pText: ""
    property bool pAlignRight: false
    property bool pDynamic: false
    property string shownText: pText

    width: parent ? parent.width : 0
    height: Math.max(pHeight, label.implicitHeight)

    function refresh() { shownText = pDynamic ? MainWindow.parseExprLabel(pText) : pText }
    function updateValue(list) { if (pDynamic) refresh() }
    Component.onCompleted: refresh()

    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: item.pAlignRight ? Text.AlignRight : Text.AlignLeft
        elide: Text.ElideRight
        text: item.shownText
        font.pointSize: item.pFont === 3 ? 9 : (item.pFont === 2 ? 18 : 12)
        font.bold: item.pFont >= 1 && item.pFont <= 3
    }
}
