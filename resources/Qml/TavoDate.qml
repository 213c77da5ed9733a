// A FAT date in the locale's short format.
import QtQuick 2.9
import QtQuick.Controls 1.4 as C1

Item {
    id: item
    property int pWidth: -1
    property int pHeight: 0
    property int pFont: 0
    property int pParam: 0
    property int pValue: 0
    property bool pReadOnly: false
    signal updateParam(int param, int value)

    width: parent ? parent.width : 0
    height: Math.max(pHeight, pReadOnly ? frame.implicitHeight : spin.implicitHeight)

    function updateValue(list) {
        for (var i = 0; i < list.length; ++i) {
            if (list[i].id === pParam)
                pValue = list[i].value
        }
    }

    // Editing a date is not offered: the box stays empty and sends nothing.
    C1.SpinBox {
        id: spin
        visible: !item.pReadOnly
        anchors.fill: parent
    }
    Rectangle {
        id: frame
        visible: item.pReadOnly
        anchors.fill: parent
        implicitHeight: shown.implicitHeight + 6
        color: "transparent"
        border.color: "#88aaaaaa"
        border.width: 1
        radius: 2
        Text {
            id: shown
            anchors.fill: parent
            anchors.rightMargin: 5
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignRight
            text: MainWindow.parseDate(item.pValue & 0xFFFF)
            font.pointSize: item.pFont === 3 ? 9 : 12
            font.bold: item.pFont === 1 || item.pFont === 3
        }
    }
}
