// A link to another page: ">>" at the end shows a forward arrow, "<<" at the start a back arrow.
import QtQuick 2.9

Item {
    id: item
    property int pWidth: -1
    property int pHeight: 0
    property int pFont: 0
    property string pText: ""
    property bool pAlignRight: false
    property int pPage: 0
    property int pWizardMode: -1
    property string pFile: ""
    property int pMeaning: 0
    property color textColor: enabled ? "#ff0000" : "#ff7777"
    property color barColor: "#77FFaaaa"
    property color hoverBarColor: "#ffff0000"
    signal clicked(int pageId, string file, int wizardMode, int meaning)

    readonly property int forward: pText.lastIndexOf(">>")
    readonly property int back: forward < 0 ? pText.indexOf("<<") : -1
    readonly property string caption: forward >= 0 ? pText.substring(0, forward).trim()
                                     : (back >= 0 ? pText.substring(back + 2).trim() : pText.trim())

    width: parent ? parent.width : 0
    property bool logClicks: true
    implicitHeight: label.implicitHeight + 4
    height: Math.max(pHeight, implicitHeight)

    function activate() {
        if (logClicks)
            console.log("Clicked button - page: " + pPage + ", File: " + pFile)
        clicked(pPage, pFile, pWizardMode, pMeaning)
    }

    Image {
        id: backArrow
        visible: item.back >= 0
        source: "qrc:///Icons/Program/Resources/li-bw2.png"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        opacity: mouse.containsMouse ? 1 : 0.5
    }
    Text {
        id: label
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: item.back >= 0 ? 30 : 5
        anchors.rightMargin: item.forward >= 0 && item.pAlignRight ? 30 : 5
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: item.pAlignRight ? Text.AlignRight : Text.AlignLeft
        elide: Text.ElideRight
        text: item.caption
        color: item.textColor
        font.underline: item.forward < 0 && item.back < 0 && !mouse.containsMouse
        font.pointSize: item.pFont === 3 ? 9 : 12
        font.bold: item.pFont === 1 || item.pFont === 3
    }
    Image {
        id: forwardArrow
        visible: item.forward >= 0
        source: "qrc:///Icons/Program/Resources/li-fw2.png"
        x: item.pAlignRight ? parent.width - width - 5 : Math.min(label.x + label.contentWidth + 5, parent.width - width)
        anchors.verticalCenter: parent.verticalCenter
        opacity: mouse.containsMouse ? 1 : 0.5
    }
    Rectangle {
        visible: item.forward >= 0 || item.back >= 0
        height: 1
        anchors.left: label.left
        anchors.right: label.right
        anchors.top: label.bottom
        color: mouse.containsMouse ? item.hoverBarColor : item.barColor
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: item.activate()
    }
}
