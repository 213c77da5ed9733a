// A choice among the texts of a value list; only a user's choice is written.
import QtQuick 2.9
import QtQuick.Controls 1.4 as C1
import QtQuick.Controls.Styles 1.4

Item {
    id: item
    property int pWidth: -1
    property int pHeight: 0
    property int pFont: 0
    property int pParam: 0
    property bool pReadOnly: false
    property var pKeyValues: []
    property int pValue: 0
    signal updateParam(int param, int value)

    visible: !pReadOnly
    width: parent ? parent.width : 0
    height: Math.max(pHeight, combo.implicitHeight)

    function indexOfValue(v) {
        for (var i = 0; i < pKeyValues.length; ++i) {
            if (pKeyValues[i].value === v)
                return i
        }
        return -1
    }
    function texts() {
        var list = []
        for (var i = 0; i < pKeyValues.length; ++i)
            list.push(pKeyValues[i].text)
        return list
    }
    function showValue() { combo.currentIndex = indexOfValue(pValue) }
    function updateValue(list) {
        for (var i = 0; i < list.length; ++i) {
            if (list[i].id === pParam) {
                pValue = list[i].value
                showValue()
            }
        }
    }
    Component.onCompleted: showValue()

    C1.ComboBox {
        id: combo
        objectName: "selectCombo"
        anchors.fill: parent
        model: item.texts()
        // The box goes back to its first entry whenever it gets its list anew, and the list
        // is a binding: the engine evaluates every binding again when the program's
        // translations change, as they do each time a view loads the controls' own
        // catalogue. The entry shown is always the one of the value held.
        onModelChanged: item.showValue()
        style: ComboBoxStyle { font.pointSize: item.pFont === 3 ? 9 : 12; font.bold: item.pFont === 1 || item.pFont === 3 }
        onActivated: {
            var chosen = item.pKeyValues[index]
            if (chosen === undefined || chosen.value === item.pValue)
                return
            item.pValue = chosen.value
            item.updateParam(item.pParam, chosen.value)
        }
        // The wheel never changes the choice.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: wheel.accepted = true
        }
    }
}
