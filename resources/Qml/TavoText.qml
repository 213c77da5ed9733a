// A text kept one character code per parameter.
import QtQuick 2.9
import QtQuick.Controls 1.4 as C1

Item {
    id: item
    property int pWidth: -1
    property int pHeight: 0
    property int pFont: 0
    property string pText: ""
    property bool pAlignRight: false
    property int pParam: 0
    property int pValues: 0
    property bool pReadOnly: false
    property var codes: ({})
    property string value: ""
    signal updateParam(int param, int value)

    width: parent ? parent.width : 0
    height: Math.max(pHeight, pReadOnly ? label.implicitHeight : field.implicitHeight)

    function send(text) {
        var n = Math.min(text.length, pValues)
        for (var i = 0; i < n; ++i)
            updateParam(pParam + i, text.charCodeAt(i))
        if (text.length < pValues)
            updateParam(pParam + text.length, 0)
    }

    function updateValue(list) {
        var changed = false
        for (var i = 0; i < list.length; ++i) {
            var id = list[i].id
            if (id >= pParam && id < pParam + pValues && codes[id] !== list[i].value) {
                codes[id] = list[i].value
                changed = true
            }
        }
        if (!changed)
            return
        var text = ""
        for (var p = pParam; p < pParam + pValues; ++p) {
            var code = codes[p]
            if (code === undefined || code === 0)
                break
            text += String.fromCharCode(code & 0xFF)
        }
        value = text
        field.text = text
    }

    C1.TextField {
        id: field
        objectName: "textField"
        visible: !item.pReadOnly
        anchors.fill: parent
        maximumLength: Math.max(0, item.pValues)
        horizontalAlignment: item.pAlignRight ? Text.AlignRight : Text.AlignLeft
        validator: RegExpValidator { regExp: /[A-Za-z0-9\s|]*/ }
        font.pointSize: item.pFont === 3 ? 9 : (item.pFont === 2 ? 18 : 12)
        font.bold: item.pFont >= 1 && item.pFont <= 3
        onEditingFinished: item.send(text)
    }
    Text {
        id: label
        visible: item.pReadOnly
        anchors.fill: parent
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: item.pAlignRight ? Text.AlignRight : Text.AlignLeft
        text: item.value
        font.pointSize: item.pFont === 3 ? 9 : (item.pFont === 2 ? 18 : 12)
        font.bold: item.pFont >= 1 && item.pFont <= 3
    }
}
