// One configuration page: its title, a rule and the scrolling column of its items.
import QtQuick 2.9
import QtQuick.Controls 2.2 as QQC2

Item {
    id: page
    property string pTitle: ""
    property alias layout: column
    property bool pageVisible: true

    Text {
        id: title
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        text: page.pTitle
        font.pointSize: 24
        font.capitalization: Font.SmallCaps
        color: "black"
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }
    Rectangle {
        id: rule
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: title.bottom
        height: 1
        color: "black"
    }
    QQC2.ScrollView {
        id: scroll
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: rule.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 5
        rightPadding: 15
        clip: true
        visible: page.pageVisible
        contentWidth: column.width
        contentHeight: column.height
        QQC2.ScrollBar.vertical.policy: QQC2.ScrollBar.AlwaysOn
        Column {
            id: column
            spacing: 4
            width: Math.max(100, scroll.availableWidth)
        }
    }
}
