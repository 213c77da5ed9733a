// Bars for consecutive parameters, with axis labels from the item's text.
import QtQuick 2.9

Rectangle {
    id: item
    property int pWidth: -1
    property int pHeight: 0
    property int pFont: 0
    property string pText: ""
    property int pMin: 0
    property int pMax: 0
    property int pDecimals: 0
    property int pParam: 0
    property int pValues: 0
    property int pFormat: 0
    property var values: ({})
    // Where the last paint put its labels: {text, x, y} for each.
    property var xLabels: []
    property var yLabels: []

    width: parent ? parent.width : 0
    height: pHeight / 310 * width
    color: "transparent"
    border.color: "black"
    border.width: 1

    // "X:" or "Y:", one digit n, ";", then n labels each ended by ";". "$L" and "$H" give
    // the range's ends.
    function parseLabels(text) {
        var result = { x: [], y: [] }
        var i = 0
        while (i + 3 <= text.length) {
            var axis = text.charAt(i)
            if ((axis !== "X" && axis !== "Y") || text.charAt(i + 1) !== ":")
                break
            var n = parseInt(text.charAt(i + 2))
            if (isNaN(n) || text.charAt(i + 3) !== ";")
                break
            i += 4
            var labels = []
            for (var k = 0; k < n && i <= text.length; ++k) {
                var end = text.indexOf(";", i)
                if (end < 0)
                    end = text.length
                labels.push(expand(text.substring(i, end)))
                i = end + 1
            }
            if (axis === "X")
                result.x = labels
            else
                result.y = labels
        }
        return result
    }
    function number(v) { return (v / Math.pow(10, pDecimals)).toFixed(Math.min(pDecimals, 20)) }
    function expand(label) { return label.split("$L").join(number(pMin)).split("$H").join(number(pMax)) }

    function updateValue(list) {
        var arrived = false
        for (var i = 0; i < list.length; ++i) {
            var id = list[i].id
            if (id >= pParam && id < pParam + pValues) {
                values[id] = list[i].value
                arrived = true
            }
        }
        if (arrived)
            canvas.requestPaint()
    }

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.font = "10pt sans-serif"
            var w = width, h = height
            var labels = item.parseLabels(item.pText)
            var xs = []
            ctx.fillStyle = "black"
            for (var i = 0; i < labels.x.length; ++i) {
                var lw = ctx.measureText(labels.x[i]).width
                var x = i === 0 ? 100 : (i === labels.x.length - 1 ? w - 5 - lw : 50 + (w + lw) / 2)
                ctx.fillText(labels.x[i], x, h - 4)
                xs.push({ text: labels.x[i], x: x, y: h - 4 })
            }
            var ys = []
            var plotLeft = 100, plotTop = 8, plotWidth = w - 105, plotHeight = h - 25
            for (var j = 0; j < labels.y.length; ++j) {
                var yw = ctx.measureText(labels.y[j]).width
                var y = j === 0 ? plotTop + 10 : (j === labels.y.length - 1 ? h - 14 : h / 2)
                ctx.fillText(labels.y[j], plotLeft - 5 - yw, y)
                ys.push({ text: labels.y[j], x: plotLeft - 5 - yw, y: y })
            }
            item.xLabels = xs
            item.yLabels = ys
            if (item.pValues > 0 && item.pMax > item.pMin) {
                var bar = plotWidth / item.pValues
                ctx.fillStyle = "red"
                ctx.strokeStyle = Qt.darker("red", 3)
                ctx.lineWidth = 2
                for (var b = 0; b < item.pValues; ++b) {
                    var v = item.values[item.pParam + b]
                    if (v === undefined)
                        continue
                    v = Math.max(item.pMin, Math.min(item.pMax, v))
                    var bh = v * plotHeight / (item.pMax - item.pMin)
                    ctx.fillRect(plotLeft + b * bar + 1, plotTop + plotHeight - bh, bar - 2, bh)
                    ctx.strokeRect(plotLeft + b * bar + 1, plotTop + plotHeight - bh, bar - 2, bh)
                }
            }
            ctx.strokeStyle = "#aaa"
            ctx.lineWidth = 1
            ctx.strokeRect(plotLeft, plotTop, plotWidth, plotHeight)
        }
    }
}
