/*
 * Keeps a deep copy of the layout entry of a window that cannot be made and writes it back
 * unchanged. load() copies the object members through copyMembers and copyValue into m_entry, and
 * save() replays them through writeMembers and writeValue. On the way out the first "Type" member
 * is dropped, and on export any top-level member that exported() rejects. UnknownWindow and
 * UndrawnWindow differ in their pane text and tooltip, and UndrawnWindow also in which keys reach
 * an exported layout.
 */
#include "unknownwindow.h"

#include "kadrelwidgetfactory.h"
#include "stringcpp.h"
#include "vector.h"

namespace {

// Layout entries are small; the depth is bounded by the reader's own nesting limit.
JsonValue* copyValue(JsonValue& from);

// Builds a new list of fresh members: null entries are skipped, keys are copied and values
// deep-copied. When append reports a failure, the member is deleted and copying stops, so the list
// holds the members copied up to that point.
Vector<JsonKeyValue*>* copyMembers(Vector<JsonKeyValue*>& from)
{
    auto* members = new Vector<JsonKeyValue*>;
    for (uint32_t i = 0; i < from.count(); ++i) {
        JsonKeyValue* source = from[i];
        if (!source)
            continue;
        auto* member = new JsonKeyValue;
        member->key = source->key;
        // The heap value's content is swapped into the member, and the emptied value is then
        // deleted.
        if (JsonValue* value = copyValue(source->value)) {
            member->value.swap(*value);
            delete value;
        }
        if (members->append(member) != 0) {
            delete member;
            break;
        }
    }
    return members;
}

// Strings get a new String, and arrays and objects are copied by recursion; any other kind leaves
// the new value empty. Null array elements are dropped, so [a, null, b] comes back as [a, b].
JsonValue* copyValue(JsonValue& from)
{
    auto* value = new JsonValue;
    switch (from.getKind()) {
    case JSON_STRING:
        value->setValue(JSON_STRING, new String(*from.getString()));
        break;
    case JSON_INTEGER: {
        int32_t number = *from.getInt();
        value->setValue(JSON_INTEGER, &number);
        break;
    }
    case JSON_ARRAY: {
        auto* elements = new Vector<JsonValue*>;
        Vector<JsonValue*>& source = *from.getArray();
        for (uint32_t i = 0; i < source.count(); ++i) {
            JsonValue* element = source[i] ? copyValue(*source[i]) : nullptr;
            if (element && elements->append(element) != 0) {
                delete element;
                break;
            }
        }
        value->setValue(JSON_ARRAY, elements);
        break;
    }
    case JSON_OBJECT:
        value->setValue(JSON_OBJECT, copyMembers(*from.getObject()));
        break;
    default:
        break;
    }
    return value;
}

void writeValue(Json* writer, JsonValue& value);

// With skipType, only the first key equal to "Type" in any case is left out, so a second "Type" is
// written. keep filters the remaining keys: with keys Type, Colour and Sensor, and keep accepting
// only Colour, just Colour is written.
void writeMembers(Json* writer, Vector<JsonKeyValue*>& members, bool skipType,
                  const std::function<bool(const char*)>& keep = {})
{
    bool typeSkipped = !skipType;
    for (uint32_t i = 0; i < members.count(); ++i) {
        JsonKeyValue* member = members[i];
        if (!member)
            continue;
        if (!typeSkipped && qstricmp(member->key.c_str(), "Type") == 0) {
            typeSkipped = true;
            continue;
        }
        if (keep && !keep(member->key.c_str()))
            continue;
        writer->openObjectVar(member->key.c_str());
        writeValue(writer, member->value);
        writer->closeObjectVar();
    }
}

// Nested objects are written in full, with their own "Type" and without the export filter, which
// therefore applies to top-level members only.
void writeValue(Json* writer, JsonValue& value)
{
    switch (value.getKind()) {
    case JSON_STRING:
        writer->addString(value.getString()->c_str());
        break;
    case JSON_INTEGER:
        writer->addInt(*value.getInt());
        break;
    case JSON_ARRAY: {
        writer->openArray();
        Vector<JsonValue*>& elements = *value.getArray();
        for (uint32_t i = 0; i < elements.count(); ++i) {
            if (elements[i])
                writeValue(writer, *elements[i]);
        }
        writer->closeArray();
        break;
    }
    case JSON_OBJECT:
        writer->openObject();
        writeMembers(writer, *value.getObject(), false);
        writer->closeObject();
        break;
    default:
        break;
    }
}

} // namespace

StandInWindow::StandInWindow(const QString& kind, QWidget* parent)
    : KadrelWidget<QLabel>(parent)
    , m_kind(kind)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    // The pane takes the room it is given: a long kind name from a file must not make
    // its window wider than the screen.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // A kind of the program whose library this build lacks has its label.
    const int known = WidgetFactory::knownKind(kind);
    m_label = known >= 0 ? WidgetFactory::knownLabel(known) : kind;
}

StandInWindow::~StandInWindow() = default;

// reset comes first so that loading null leaves no object, and save then writes no members; a
// failed append only shortens the copy.
ErrorCode StandInWindow::load(Vector<JsonKeyValue*>* members)
{
    m_entry.reset();
    if (members)
        m_entry.setValue(JSON_OBJECT, copyMembers(*members));
    return ERR_OK;
}

ErrorCode StandInWindow::save(Json* writer, bool isExport)
{
    // Nothing is written before a load; the result is the writer's error state.
    if (Vector<JsonKeyValue*>* members = m_entry.getObject()) {
        if (isExport)
            writeMembers(writer, *members, true, [this](const char* key) { return exported(key); });
        else
            writeMembers(writer, *members, true);
    }
    return writer->getError();
}

UnknownWindow::UnknownWindow(const QString& kind, QWidget* parent)
    : StandInWindow(kind, parent)
{
    setText(tr("\"%1\" is not available in this version.").arg(label()));
    setToolTip(tr("The window stays in the layout as it is."));
}

UndrawnWindow::UndrawnWindow(const QString& kind, const QStringList& exportedKeys, QWidget* parent)
    : StandInWindow(kind, parent)
    , m_exportedKeys(exportedKeys)
{
    // A light pane like the views' own, whose text stays whole in its tip when the pane
    // is narrow.
    setAutoFillBackground(true);
    setMargin(8);
    setText(tr("This view cannot be shown: the system gives it no OpenGL drawing."));
    setToolTip(text() + QLatin1Char('\n') + tr("The window stays in the layout as it is."));
}

// Whole keys are matched case-sensitively, unlike the case-free "Type" check in writeMembers.
bool UndrawnWindow::exported(const char* key) const
{
    return m_exportedKeys.contains(QString::fromUtf8(key));
}
