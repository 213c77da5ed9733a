// A number edited in the parameter's own range. Only the user's edits are written: a
// value that arrives from the device is shown, never sent back.
import QtQuick 2.9
import QtQuick.Controls 1.4 as C1
import QtQuick.Controls.Styles 1.4

Item {
    id: item
    property int pWidth: -1
    property int pHeight: 0
    property int pFont: 0
    property int pMin: 0
    property int pMax: 0
    property int pParam: 0
    property int pValue: 0
    // A float parameter's value; undefined for integers.
    property var pFloatValue: undefined
    property string pText: ""
    property int pDecimals: 0
    property bool pReadOnly: false
    signal updateParam(int param, int value)
    signal updateFloatParam(int param, real value)

    readonly property bool isFloat: pFloatValue !== undefined
    readonly property real scale: Math.pow(10, pDecimals)
    property bool showing: false
    // The typed text lies outside the range.
    property bool outOfRange: false

    width: parent ? parent.width : 0
    height: Math.max(pHeight, pReadOnly ? frame.implicitHeight : spin.implicitHeight)

    function shownValue() { return isFloat ? Number(pFloatValue) : pValue / scale }
    function valueText() {
        var v = shownValue()
        return (isNaN(v) ? "-" : v.toFixed(pDecimals)) + (pText !== "" ? " " + pText : "")
    }
    function show() {
        showing = true
        spin.value = isNaN(shownValue()) ? 0 : shownValue()
        showing = false
        outOfRange = false
    }
    function rawOf(v) { return Math.round(v * scale) }
    function inRange(raw) { return raw >= pMin && raw <= pMax }

    function edited() {
        if (showing || pReadOnly)
            return
        var raw = rawOf(spin.value)
        if (!inRange(raw)) {
            outOfRange = true
            return
        }
        outOfRange = false
        if (isFloat) {
            var f = raw / scale
            if (f !== Number(pFloatValue)) {
                pFloatValue = f
                updateFloatParam(pParam, f)
            }
        } else if (raw !== pValue) {
            pValue = raw
            updateParam(pParam, raw)
        }
    }

    // The value typed is taken into the range when editing ends.
    function finished() {
        if (!pReadOnly && !showing) {
            var raw = Math.max(pMin, Math.min(pMax, rawOf(spin.value)))
            if (isFloat) {
                var f = raw / scale
                if (f !== Number(pFloatValue)) {
                    pFloatValue = f
                    updateFloatParam(pParam, f)
                }
            } else if (raw !== pValue) {
                pValue = raw
                updateParam(pParam, raw)
            }
        }
        show()
    }

    function typed(text) {
        var number = parseFloat(text)
        outOfRange = !isNaN(number) && !inRange(rawOf(number))
    }

    function updateValue(list) {
        for (var i = 0; i < list.length; ++i) {
            if (list[i].id !== pParam)
                continue
            pValue = list[i].value
            if (list[i].floatValue !== undefined)
                pFloatValue = list[i].floatValue
            show()
        }
    }

    onPValueChanged: if (!showing && !spin.activeFocus) show()
    onPMinChanged: show()
    onPMaxChanged: show()
    onPDecimalsChanged: show()
    Component.onCompleted: show()

    C1.SpinBox {
        id: spin
        objectName: "intSpin"
        visible: !item.pReadOnly
        anchors.fill: parent
        // Typing is not held to the range, so that a value beyond it shows in red; the
        // range itself is the parameter's own (checked in edited()).
        minimumValue: -2147483648 / item.scale
        maximumValue: 2147483647 / item.scale
        decimals: item.pDecimals
        stepSize: Math.max(0.01, 1 / item.scale)
        suffix: item.pText !== "" ? " " + item.pText : ""
        horizontalAlignment: Qt.AlignRight
        font.pointSize: item.pFont === 3 ? 9 : 12
        font.bold: item.pFont === 1 || item.pFont === 3
        style: SpinBoxStyle { textColor: item.outOfRange ? "red" : "black" }
        onValueChanged: item.edited()
        on__TextChanged: item.typed(__text)
        onEditingFinished: item.finished()
        // The wheel turns the value only while the box has the focus.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            enabled: !spin.activeFocus
            onWheel: wheel.accepted = false
        }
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
            objectName: "intText"
            anchors.fill: parent
            anchors.rightMargin: 5
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignRight
            text: item.valueText()
            font.pointSize: item.pFont === 3 ? 9 : 12
            font.bold: item.pFont === 1 || item.pFont === 3
        }
    }
}
