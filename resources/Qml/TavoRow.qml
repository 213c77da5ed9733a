// A row of items that share 310 width units.
import QtQuick 2.9
import QtGraphicalEffects 1.0

Item {
    id: rowItem
    property int pWidth: -1
    property int pHeight: 0
    property int pItems: 0
    property alias layout: row

    width: parent ? parent.width : 0
    height: row.height

    // Children with a width of their own get their share of the row.
    function fit() {
        var n = row.children.length
        for (var i = 0; i < n; ++i) {
            var child = row.children[i]
            if (child.pWidth !== undefined && child.pWidth >= 0)
                child.width = Qt.binding(function(c) {
                    return function() { return row.width * c.pWidth / 310 - (row.children.length - 1) * row.spacing / row.children.length }
                }(child))
        }
    }

    LinearGradient {
        anchors.fill: parent
        start: Qt.point(0, 0)
        end: Qt.point(0, height)
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: "transparent" }
            GradientStop { position: 0.8; color: "#77dddddd" }
        }
    }
    Row {
        id: row
        width: rowItem.width
        spacing: 2
    }
}
