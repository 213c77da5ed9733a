// Root of the device configuration view: pages in a stack, items placed in rows of 310
// units, values from the window's paramsReceived, edits back through its slots.
import QtQuick 2.9
import QtQuick.Controls 2.2 as QQC2
import QtGraphicalEffects 1.0

Item {
    id: root

    property int percentLoaded: 0
    property bool loading: percentLoaded < 100
    property string statusMsg: ""
    property var pageArray: ({})
    property var componentArray: ({})
    property int currentPage: 0
    property var lastRow: null
    property int rowComponents: 0
    property int rowItemWidth: 0
    property int currentRowWidth: 0
    readonly property int rowUnits: 310

    property var pageComponent: null
    property var labelComponent: null
    property var linkComponent: null
    property var intComponent: null
    property var selectComponent: null
    property var channelComponent: null
    property var rowComponent: null
    property var commandComponent: null
    property var buttonComponent: null
    property var dateComponent: null
    property var timeComponent: null
    property var chartComponent: null
    property var bitmapComponent: null
    property var textComponent: null

    function load(file) {
        var component = Qt.createComponent(Qt.resolvedUrl(file))
        if (component.status !== Component.Ready) {
            console.log("Error creating object", file, component.errorString())
            return null
        }
        return component
    }

    Component.onCompleted: {
        pageComponent = load("TavoPage.qml")
        labelComponent = load("TavoLabel.qml")
        linkComponent = load("TavoLink.qml")
        intComponent = load("TavoInt.qml")
        selectComponent = load("TavoSelect.qml")
        channelComponent = load("TavoChannel.qml")
        rowComponent = load("TavoRow.qml")
        commandComponent = load("TavoCommand.qml")
        buttonComponent = load("TavoButton.qml")
        dateComponent = load("TavoDate.qml")
        timeComponent = load("TavoTime.qml")
        chartComponent = load("TavoChart.qml")
        bitmapComponent = load("TavoBitmap.qml")
        textComponent = load("TavoText.qml")
        MainWindow.paramsReceived.connect(updateVisibility)
    }

    function pageKey(id) { return "ID" + id }

    function addPage(title, id) {
        rowComponents = 0
        lastRow = null
        var key = pageKey(id)
        var created = false
        if (pageArray[key] === undefined) {
            var page = pageComponent ? pageComponent.createObject(stack, { "pTitle": title, "visible": false }) : null
            if (!page)
                return false
            page.pageVisible = Qt.binding(function() { return !root.loading })
            pageArray[key] = page
            componentArray[key] = []
            created = true
        }
        currentPage = id
        var target = pageArray[key]
        if (stack.find(function(item) { return item === target }))
            stack.pop(target)
        else
            stack.push(target)
        updateVisibility()
        return created
    }

    function addRow(params) {
        var key = pageKey(currentPage)
        if (currentPage === 0 || pageArray[key] === undefined)
            return false
        currentRowWidth = 0
        var row = rowComponent ? rowComponent.createObject(pageArray[key].layout, params) : null
        if (!row) {
            rowComponents = 0
            rowItemWidth = rowUnits
            return false
        }
        componentArray[key].push(row)
        rowComponents = params.pItems
        rowItemWidth = params.pItems > 0 ? Math.floor(rowUnits / params.pItems) : rowUnits
        lastRow = row
        return true
    }

    // Creates an item on the current page, in the open row when one still expects items.
    function place(component, params) {
        var key = pageKey(currentPage)
        if (currentPage === 0 || pageArray[key] === undefined || !component)
            return null
        var props = {}
        for (var name in params)
            props[name] = params[name]
        var parentItem = pageArray[key].layout
        var inRow = rowComponents > 0 && lastRow !== null
        if (inRow) {
            parentItem = lastRow.layout
            var free = rowUnits - currentRowWidth
            var w = props.pWidth
            if (w < 0)
                w = rowComponents <= 1 ? free : Math.min(rowItemWidth, free)
            else
                w = Math.min(w, free)
            currentRowWidth += w
            rowComponents -= 1
            if (rowComponents === 0 && rowUnits - currentRowWidth < 10) {
                w += rowUnits - currentRowWidth
                currentRowWidth = rowUnits
            }
            props.pWidth = w
        }
        var item = component.createObject(parentItem, props)
        if (!item)
            return null
        componentArray[key].push(item)
        if (inRow)
            lastRow.fit()
        return item
    }

    function written() { busyTimer.restart() }

    function connectValues(item) { MainWindow.paramsReceived.connect(item.updateValue) }

    function connectEdits(item) {
        item.updateParam.connect(function(param, value) { written(); MainWindow.writeParam(param, value) })
        connectValues(item)
    }

    function addLabel(params) {
        var item = place(labelComponent, params)
        if (item)
            connectValues(item)
        return item !== null
    }

    function addLink(params) {
        var item = place(linkComponent, params)
        if (item)
            item.clicked.connect(function(page, file, wizard, meaning) { MainWindow.goToPage(page, file, wizard, meaning) })
        return item !== null
    }

    function addCommand(params) {
        var item = place(commandComponent, params)
        if (item)
            item.clicked.connect(function(cmd, val, meaning, page, wizard) { MainWindow.executeCommand(cmd, val, meaning, page, wizard) })
        return item !== null
    }

    function addIntbox(params) {
        var item = place(intComponent, params)
        if (item) {
            connectEdits(item)
            item.updateFloatParam.connect(function(param, value) { written(); MainWindow.writeFloatParam(param, value) })
        }
        return item !== null
    }

    function addEditor(component, params) {
        var item = place(component, params)
        if (item)
            connectEdits(item)
        return item !== null
    }

    function addTextbox(params) { return addEditor(textComponent, params) }
    function addSelectbox(params) { return addEditor(selectComponent, params) }
    function addChannelbox(params) { return addEditor(channelComponent, params) }
    function addDatebox(params) { return addEditor(dateComponent, params) }
    function addTimebox(params) { return addEditor(timeComponent, params) }

    function addChart(params) {
        var item = place(chartComponent, params)
        if (item)
            connectValues(item)
        return item !== null
    }

    function addBitmap(params) { return place(bitmapComponent, params) !== null }

    function addButton(params) {
        var item = place(buttonComponent, params)
        if (item) {
            item.clicked.connect(function(param, bitNo, val) { written(); MainWindow.writeBit(param, bitNo, val) })
            connectValues(item)
        }
        return item !== null
    }

    function updateVisibility() {
        var list = componentArray[pageKey(currentPage)]
        if (list === undefined)
            return
        for (var i = 0; i < list.length; ++i) {
            var shown = MainWindow.isComponentVisible(i)
            if (list[i].visible !== shown)
                list[i].visible = shown
        }
    }

    // Background: a light band at the top and a shade at the right.
    LinearGradient {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 50
        start: Qt.point(0, 0)
        end: Qt.point(0, 50)
        gradient: Gradient {
            GradientStop { position: 0.0; color: "white" }
            GradientStop { position: 0.5; color: "#eee" }
            GradientStop { position: 1.0; color: "white" }
        }
    }
    LinearGradient {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 200
        start: Qt.point(0, 0)
        end: Qt.point(200, 0)
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: "#ddd" }
        }
    }

    QQC2.StackView {
        id: stack
        objectName: "pageStack"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: menuBar.top
        focus: true
        enabled: !busy
        Keys.onEscapePressed: {
            if (stack.depth > 1)
                stack.pop()
            MainWindow.goBackPage()
        }
    }

    Rectangle {
        id: statusBox
        objectName: "statusBox"
        height: 35
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 70
        color: "#884F6CAB"
        border.color: "black"
        border.width: 1
        opacity: 0
        Text {
            anchors.fill: parent
            anchors.margins: 5
            verticalAlignment: Text.AlignVCenter
            text: root.statusMsg
            color: "white"
            font.pointSize: 12
            elide: Text.ElideRight
        }
        NumberAnimation on opacity {
            id: fade
            running: false
            from: 1
            to: 0
            duration: 3000
            easing.type: Easing.InQuart
            onStopped: root.statusMsg = ""
        }
    }
    onStatusMsgChanged: if (statusMsg !== "") fade.restart()

    property bool busy: false
    QQC2.BusyIndicator {
        anchors.centerIn: parent
        opacity: 0.6
        running: root.busy
        visible: running
    }
    Timer {
        id: busyTimer
        interval: 600
        triggeredOnStart: true
        onTriggered: root.busy = running
    }

    Column {
        objectName: "loadingOverlay"
        anchors.centerIn: parent
        visible: root.loading
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Loading")
            font.pointSize: 20
            color: "#777777"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.percentLoaded + "%"
            font.pointSize: 18
        }
    }

    Rectangle {
        id: menuBar
        height: 35
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: "#22777777"
        enabled: !root.loading && !stack.busy
        Row {
            anchors.fill: parent
            TavoLink {
                objectName: "importLink"
                width: parent.width / 2
                anchors.verticalCenter: parent.verticalCenter
                pFont: 1
                pText: qsTr("<< Import settings")
                onClicked: MainWindow.importData()
            }
            TavoLink {
                objectName: "exportLink"
                width: parent.width / 2
                anchors.verticalCenter: parent.verticalCenter
                pFont: 1
                pAlignRight: true
                pText: qsTr("Export settings >>")
                onClicked: MainWindow.exportData()
            }
        }
    }
}
