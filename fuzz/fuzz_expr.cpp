// Fuzz target of the expression evaluator: any text evaluates or fails, never crashes,
// overflows the stack or runs into undefined behaviour (run with
// UBSAN_OPTIONS=halt_on_error=1), and evaluating twice gives the same result.
//   fuzz_expr fuzz/corpus/expr

#include <QByteArray>
#include <QtGlobal>

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "devicesettings.h"
#include "expr.h"

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Every call is known and returns an extreme value picked by its arguments.
int32_t extremes(const char* name, int count, int32_t* args, bool* known, void*)
{
    static const int32_t values[] = {INT_MIN, -1, 0, 1, INT_MAX, 31, 32, -32};
    *known = name[0] != 'u';
    uint32_t pick = uint32_t(count);
    for (int i = 0; i < count; ++i)
        pick += uint32_t(args[i]);
    return values[pick % 8];
}

DeviceSettings makeModel()
{
    DeviceSettings model;
    const uint8_t sizes[] = {1, 2, 4, 4};
    for (uint16_t i = 0; i < 4; ++i) {
        DevParamMap p;
        p.paramId = uint16_t(i + 1);
        p.addr = uint16_t(10 * i);
        p.size = sizes[i];
        p.value = i == 3 ? 0x7F800001u : 0x80000000u; // NaN and INT_MIN bit patterns
        p.flags = ParamRead | ParamValid | (i == 3 ? ParamFloat : 0);
        model.params.append(p);
    }
    model.updateParamMapIndexes();
    model.deviceMajor = 0xFF;
    model.deviceMinor = 0xFF;
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(dropMessages), true);
    Q_UNUSED(quiet)
    if (size > 1 << 16)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    String text;
    if (text.assign(bytes.constData()) != 0)
        return 0;

    static DeviceSettings model = makeModel();
    Expr expr(DeviceSettings::ExprParseId, &model);
    const int32_t first = expr.parseString(&text);
    const bool firstError = expr.hasError();
    const int32_t second = expr.parseString(&text);
    if (firstError != expr.hasError() || (!firstError && first != second))
        abort();
    model.parseExpr(text);

    Expr wild(extremes, nullptr);
    wild.parseString(&text);

    TokenData token;
    wild.reset(&text);
    for (int i = 0; i < int(size) + 2; ++i) {
        const int code = wild.getToken(token);
        if (code < -1 || code > 26 || token.length > 16 || token.text[token.length] != '\0')
            abort();
        if (code == 0)
            break;
    }
    return 0;
}
