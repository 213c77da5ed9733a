// Fuzz target of the layout reader: any document must load or be refused cleanly, a
// refused one must leave the workspace untouched, and a loaded one must survive being
// changed through the container operations, written and read back.
//   fuzz_layout fuzz/corpus/layout

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

#include "jsonfuzz.h"
#include "kadrelwidgetfactory.h"
#include "widgetcontainer.h"
#include "widgetmanager.h"
#include "windowfuzz.h"

namespace {

// A plain window kind with one integer and one text key of its own.
class FuzzWindow : public KadrelWidget<QWidget>
{
public:
    using KadrelWidget<QWidget>::KadrelWidget;

    // Reads "Value" and "Text" only when present, so a missing key keeps the current value; it
    // returns ERR_OK for any members, so this window kind never refuses an entry.
    ErrorCode load(Vector<JsonKeyValue*>* members) override
    {
        if (const int32_t* v = Json::findInt("Value", members))
            m_value = *v;
        if (const String* t = Json::findString("Text", members))
            m_text = QByteArray(t->c_str(), int(t->length()));
        return ERR_OK;
    }
    // "Value" is always written; "Text" is written only outside an export and when not empty, so
    // an empty text reads back as the default empty text.
    ErrorCode save(Json* writer, bool isExport) override
    {
        writer->openObjectVar("Value");
        writer->addInt(m_value);
        writer->closeObjectVar();
        if (!isExport && !m_text.isEmpty()) {
            writer->openObjectVar("Text");
            writer->addString(m_text.constData());
            writer->closeObjectVar();
        }
        return ERR_OK;
    }
    void connectManager(WidgetManager* manager) override
    {
        // Each logFileLoadedRequest of the manager raises the value by one.
        connect(manager, &WidgetManager::logFileLoadedRequest, this, [this] { ++m_value; });
    }

private:
    int32_t m_value = 0;
    QByteArray m_text;
};

// Built once, by the first input, and kept for the whole run; "Alpha" and "Beta" are the two
// registered kinds, while "Unknown" in change() is not.
struct Workspace
{
    Workspace()
    {
        app = windowfuzz::startApplication("fuzz_layout");
        manager = new WidgetManager(nullptr);
        // The static manager is set here, before LLVMFuzzerTestOneInput builds its first
        // container.
        WidgetContainer::Manager = manager;
        WidgetFactory::getInstance().registerWindow<FuzzWindow>("Alpha", "Alpha");
        WidgetFactory::getInstance().registerWindow<FuzzWindow>("Beta", "Beta");
    }
    QApplication* app;
    WidgetManager* manager;
};

using jsonfuzz::parse;

// The container's document as a non-export save, so the windows' "Text" members are included.
QByteArray write(WidgetContainer* container)
{
    return jsonfuzz::write([container](Json& writer) { container->save(&writer, false); });
}

// Document text without the "Sizes" members, whose pixel values depend on the widgets'
// geometry.
void shape(JsonValue* value, QByteArray* out)
{
    // Each element and member is followed by a comma; for example {"A":1,"Sizes":[3]} gives
    // {A:1,}. Any kind other than integer, string, array or object aborts, so written documents
    // may hold only these.
    switch (value->getKind()) {
    case JSON_INTEGER:
        *out += QByteArray::number(*value->getInt());
        break;
    case JSON_STRING:
        *out += '"' + QByteArray(value->getString()->c_str(), int(value->getString()->length()))
                + '"';
        break;
    case JSON_ARRAY:
        *out += '[';
        for (JsonValue* element : *value->getArray()) {
            shape(element, out);
            *out += ',';
        }
        *out += ']';
        break;
    case JSON_OBJECT:
        *out += '{';
        for (JsonKeyValue* member : *value->getObject()) {
            if (qstrcmp(member->key.c_str(), "Sizes") == 0)
                continue;
            *out += member->key.c_str();
            *out += ':';
            shape(&member->value, out);
            *out += ',';
        }
        *out += '}';
        break;
    default:
        abort();
    }
}

// Only given text this program wrote, so a parse failure aborts.
QByteArray shapeOf(const QByteArray& text)
{
    Json json;
    if (parse(json, text) != ERR_OK)
        abort();
    QByteArray out;
    shape(json.getRoot(), &out);
    return out;
}

// Depth first, each container before its children, starting with the root, so the list is never
// empty.
void collect(WidgetContainer* container, QVector<QPointer<WidgetContainer>>* all)
{
    all->append(container);
    for (int i = 0; i < container->splitter()->count(); ++i) {
        if (auto* child = dynamic_cast<WidgetContainer*>(container->splitter()->widget(i)))
            collect(child, all);
    }
}

// Container operations chosen by the input's last bytes.
void change(WidgetContainer* root, const uint8_t* data, size_t size)
{
    // At most four steps, reading the input from its last byte backwards; for example byte 0x1A
    // picks container 3 modulo the list size and, with low bits 2, adds a vertical "Alpha".
    for (size_t step = 0; step < 4 && step < size; ++step) {
        QVector<QPointer<WidgetContainer>> all;
        collect(root, &all);
        const uint8_t byte = data[size - 1 - step];
        WidgetContainer* target = all.value((byte >> 3) % all.size());
        if (!target)
            continue;
        switch (byte & 7) {
        case 0:
            target->removePressed();
            break;
        case 1:
            target->addWidget(QStringLiteral("Beta"), Qt::Horizontal);
            break;
        case 2:
            target->addWidget(QStringLiteral("Alpha"), Qt::Vertical);
            break;
        case 3:
            target->copyProperties();
            break;
        case 4:
            target->pasteProperties();
            break;
        case 5:
            target->createWidget(QStringLiteral("Alpha"));
            break;
        case 6:
            target->undockWindow();
            break;
        default:
            target->createWidget(QStringLiteral("Unknown"));
            break;
        }
        // Containers deleted later by the event loop are destroyed now, so the next collect() and
        // the final manager check do not see them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Workspace workspace;
    // Inputs over 64 KiB are skipped.
    if (size > 1 << 16)
        return 0;
    Json json;
    if (parse(json, QByteArray(reinterpret_cast<const char*>(data), int(size))) != ERR_OK)
        return 0;
    Vector<JsonKeyValue*>* members = json.getRoot()->getObject();
    if (!members)
        return 0;
    // A whole layout document, or one container object.
    Vector<JsonKeyValue*>* main = Json::findObject("Main-Container", members);
    // Without a "Main-Container" member the root object itself is read as one container.
    if (!main)
        main = members;

    // Cleared so that a paste in change() cannot use properties copied during an earlier input.
    workspace.manager->setStoredWidgetProperties(QByteArray());
    {
        WidgetContainer root(nullptr);
        root.createWidget(QStringLiteral("Beta"));
        const QByteArray before = write(&root);
        // checkLayout must predict load's result exactly, and only ERR_OK or ERR_WRONG_ENTRY may
        // come out.
        const ErrorCode checked = WidgetContainer::checkLayout(main);
        const ErrorCode code = root.load(main);
        if (code != checked || (code != ERR_OK && code != ERR_WRONG_ENTRY))
            abort();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A refused layout must leave the root writing the same document as before the load.
        if (code != ERR_OK) {
            if (write(&root) != before)
                abort();
        } else {
            // What the workspace writes reads back to the same workspace.
            const QByteArray first = write(&root);
            WidgetContainer again(nullptr);
            Json reread;
            if (parse(reread, first) != ERR_OK || !reread.getRoot()->getObject())
                abort();
            if (again.load(reread.getRoot()->getObject()) != ERR_OK)
                abort();
            // The two documents are compared without "Sizes", since those follow widget geometry.
            if (shapeOf(write(&again)) != shapeOf(first))
                abort();

            change(&root, data, size);
            const QByteArray changed = write(&root);
            Json written;
            if (parse(written, changed) != ERR_OK || !written.getRoot()->getObject())
                abort();
            // The changed layout is loaded over the already loaded second container, which must
            // take it or refuse it cleanly.
            const ErrorCode result = again.load(written.getRoot()->getObject());
            if (result != ERR_OK && result != ERR_WRONG_ENTRY)
                abort();
        }
    }
    // After both containers have left scope and their deletions are flushed, the manager must list
    // no widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (workspace.manager->getWidgets().size() > 0)
        abort();
    return 0;
}
