// Stands in for the configuration view: records every call the window makes.
import QtQuick 2.9

Item {
    property int percentLoaded: 0
    property string statusMsg: ""
    property var calls: []
    property var shown: ({})
    property int visibilityUpdates: 0

    function record(name, params) {
        calls.push(name + " " + JSON.stringify(params))
        return true
    }
    function addPage(title, id) {
        calls.push("addPage " + title + " " + id)
        var fresh = shown["ID" + id] === undefined
        shown["ID" + id] = true
        return fresh
    }
    function addRow(p) { return record("addRow", p) }
    function addLabel(p) { return record("addLabel", p) }
    function addLink(p) { return record("addLink", p) }
    function addCommand(p) { return record("addCommand", p) }
    function addIntbox(p) { return record("addIntbox", p) }
    function addTextbox(p) { return record("addTextbox", p) }
    function addSelectbox(p) { return record("addSelectbox", p) }
    function addChannelbox(p) { return record("addChannelbox", p) }
    function addDatebox(p) { return record("addDatebox", p) }
    function addTimebox(p) { return record("addTimebox", p) }
    function addChart(p) { return record("addChart", p) }
    function addBitmap(p) { return record("addBitmap", p) }
    function addButton(p) { return record("addButton", p) }
    function updateVisibility() { visibilityUpdates++ }
}
