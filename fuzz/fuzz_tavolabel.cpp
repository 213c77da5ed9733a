// Fuzz target of the configuration view's dynamic labels: a definition's label text with
// expressions in braces, decimals and hexadecimal marks. Any text expands without
// crashing or undefined behaviour (run with UBSAN_OPTIONS=halt_on_error=1), the same way
// twice, and text outside braces comes through unchanged.
//   fuzz_tavolabel fuzz/corpus/tavolabel

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

#include "devicesettings.h"
#include "tavobusvalues.h"

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

DeviceSettings makeModel()
{
    DeviceSettings model;
    const uint8_t sizes[] = {1, 2, 4, 4};
    const uint32_t values[] = {0x80, 0x8000, 0x80000000u, 0x7F800001u};
    for (uint16_t i = 0; i < 4; ++i) {
        DevParamMap p;
        p.paramId = uint16_t(i + 1);
        p.addr = uint16_t(10 * i);
        p.size = sizes[i];
        p.value = values[i];
        p.flags = ParamRead | ParamValid | (i == 3 ? ParamFloat : 0);
        model.params.append(p);
    }
    model.updateParamMapIndexes();
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(dropMessages), true);
    Q_UNUSED(quiet)
    static DeviceSettings model = makeModel();
    const QString label = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QString first = TavoBusValues::expandLabel(model, label, QLatin1Char('.'));
    const QString second = TavoBusValues::expandLabel(model, label, QLatin1Char('.'));
    if (first != second)
        abort();
    if (!label.contains(QLatin1Char('{')) && first != QString::fromUtf8(label.toUtf8()))
        abort();
    if (size >= 2)
        TavoBusValues::fatDate(uint16_t(data[0] | (data[1] << 8)));
    return 0;
}
