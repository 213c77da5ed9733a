// A picture from the program's folder.
import QtQuick 2.9

Item {
    id: item
    property int pWidth: -1
    property int pHeight: 0
    property string pText: ""
    property string pExt: ""
    property int pAlign: 0

    width: parent ? parent.width : 0
    height: Math.max(pHeight, picture.implicitHeight)

    Image {
        id: picture
        anchors.fill: parent
        fillMode: Image.Pad
        smooth: true
        source: AppPath + "/" + item.pText + (item.pExt !== "" ? "." + item.pExt : "")
    }
}
