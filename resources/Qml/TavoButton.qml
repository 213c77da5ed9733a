// A check mark for one bit of a parameter, or for the whole value; a click flips it.
import QtQuick 2.9

Item {
    id: item
    property int pWidth: -1
    property int pHeight: 0
    property int pFont: 0
    property int pParam: 0
    property int pBitNo: -1
    property int pValue: 0
    readonly property bool checked: pBitNo < 0 ? pValue !== 0 : ((pValue >>> (pBitNo % 32)) & 1) === 1
    signal clicked(int paramId, int bitNo, bool val)

    width: parent ? parent.width : 0
    height: Math.max(pHeight, mark.implicitHeight)

    function updateValue(list) {
        for (var i = 0; i < list.length; ++i) {
            if (list[i].id === pParam)
                pValue = list[i].value
        }
    }

    Text {
        id: mark
        anchors.centerIn: parent
        textFormat: Text.StyledText
        font.pointSize: item.pFont === 3 ? 9 : 12
        text: item.checked ? "<font size='5' color='#00aa00'>\u2714</font>" : "<font size='5' color='#ff0000'>\u2718</font>"
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: item.clicked(item.pParam, item.pBitNo, !item.checked)
    }
}
