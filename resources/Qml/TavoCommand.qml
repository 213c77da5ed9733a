// A device command, shown like a link in its own colours.
import QtQuick 2.9

Item {
    id: item
    property int pWidth: -1
    property int pHeight: 0
    property int pFont: 0
    property string pText: ""
    property bool pAlignRight: false
    property int pCommand: 0
    property int pValue: 0
    property int pMeaning: 0
    property int pPage: 0
    property int pWizard: 0
    signal clicked(int cmd, int val, int meaning, int page, int wizard)

    width: parent ? parent.width : 0
    height: Math.max(pHeight, link.implicitHeight)

    function activate() { clicked(pCommand, pValue, pMeaning, pPage, pWizard) }

    TavoLink {
        id: link
        anchors.fill: parent
        logClicks: false
        pFont: item.pFont
        pText: item.pText
        pAlignRight: item.pAlignRight
        textColor: "#ff7400"
        barColor: "#77ff7400"
        hoverBarColor: "#ffff7400"
        onClicked: item.activate()
    }
}
