// The container object of the layout JSON:
// {"Type": "Container", "Vertical": 0 or 1, "Items": [...], "Sizes": [...]}, each item
// either a container object or a window object {"Type": kind name, window's own keys}.

#include "widgetcontainer.h"

#include <QList>

#include "kadrelwidgetfactory.h"
#include "unknownwindow.h"

namespace {

const QString kContainerName = QStringLiteral("Container");

// Read as UTF-8, as the writer writes the kind names: a kind in another alphabet must
// come back from a save unchanged.
QString textOf(const String* text)
{
    return QString::fromUtf8(text->c_str(), int(text->length()));
}

bool isContainerType(const String* type)
{
    return type && textOf(type).compare(kContainerName, Qt::CaseInsensitive) == 0;
}

// The "Type" of a layout item, looked up without sorting the item's members (a keyed
// lookup sorts them), so that an item this program cannot make keeps its order. An item
// with two "Type" members has none: the sort does not keep their order, so the check and
// the build could otherwise each take another one.
const String* typeOf(Vector<JsonKeyValue*>* members)
{
    if (!members)
        return nullptr;
    const String* type = nullptr;
    for (uint32_t i = 0; i < members->count(); ++i) {
        JsonKeyValue* member = (*members)[i];
        if (member && qstricmp(member->key.c_str(), "Type") == 0) {
            if (type)
                return nullptr;
            type = member->value.getString();
            if (!type)
                return nullptr;
        }
    }
    return type;
}

// Items are taken from the front for as long as they are objects.
int leadingObjects(Vector<JsonValue*>* items)
{
    int count = 0;
    while (count < items->count() && Json::findObject(count, items))
        ++count;
    return count;
}

ErrorCode checkContainer(Vector<JsonKeyValue*>* members, int depth, int* nodes)
{
    if (!members || !isContainerType(Json::findString("Type", members)))
        return ERR_WRONG_ENTRY;
    if (depth > WidgetContainer::kMaxDepth || ++*nodes > WidgetContainer::kMaxNodes)
        return ERR_WRONG_ENTRY;

    if (Vector<JsonValue*>* items = Json::findArray("Items", members)) {
        const int count = leadingObjects(items);
        if (count > WidgetContainer::kMaxItems)
            return ERR_WRONG_ENTRY;
        for (int i = 0; i < count; ++i) {
            Vector<JsonKeyValue*>* item = Json::findObject(i, items);
            const String* type = typeOf(item);
            if (!type)
                continue;
            if (isContainerType(type)) {
                const ErrorCode result = checkContainer(item, depth + 1, nodes);
                if (result != ERR_OK)
                    return result;
            } else if (++*nodes > WidgetContainer::kMaxNodes) {
                return ERR_WRONG_ENTRY;
            }
        }
    }

    if (Vector<JsonValue*>* sizes = Json::findArray("Sizes", members)) {
        for (int i = 0; i < sizes->count(); ++i) {
            const int32_t* size = Json::findInt(i, sizes);
            if (!size)
                break;
            if (*size < 0 || *size > WidgetContainer::kMaxPaneSize)
                return ERR_WRONG_ENTRY;
        }
    }
    return ERR_OK;
}

} // namespace

ErrorCode WidgetContainer::checkLayout(Vector<JsonKeyValue*>* members)
{
    int nodes = 0;
    return checkContainer(members, 1, &nodes);
}

ErrorCode WidgetContainer::load(Vector<JsonKeyValue*>* members)
{
    const ErrorCode result = checkLayout(members);
    if (result != ERR_OK)
        return result;
    clearContent();
    buildContent(members);
    return ERR_OK;
}

// The object has passed checkLayout.
void WidgetContainer::buildContent(Vector<JsonKeyValue*>* members)
{
    if (const int32_t* vertical = Json::findInt("Vertical", members))
        m_splitter->setOrientation(*vertical != 0 ? Qt::Vertical : Qt::Horizontal);

    if (Vector<JsonValue*>* items = Json::findArray("Items", members)) {
        const int count = leadingObjects(items);
        for (int i = 0; i < count; ++i) {
            Vector<JsonKeyValue*>* item = Json::findObject(i, items);
            const String* type = typeOf(item);
            if (!type)
                continue;
            if (isContainerType(type)) {
                setHeaderVisible(false);
                auto* child = new WidgetContainer(this);
                child->m_parentContainer = this;
                child->buildContent(item);
                m_splitter->addWidget(kContainerName, child);
            } else if (IZeviLeafWidget* window = createWidget(textOf(type))) {
                // A window item replaces whatever came before it in this container.
                window->load(item);
            } else {
                placeUnknownWindow(textOf(type), item);
            }
        }
    }

    if (Vector<JsonValue*>* sizes = Json::findArray("Sizes", members)) {
        QList<int> list;
        for (int i = 0; i < sizes->count(); ++i) {
            const int32_t* size = Json::findInt(i, sizes);
            if (!size)
                break;
            list.append(*size);
        }
        m_splitter->setSizes(list);
    }
    refreshHeader();
}

ErrorCode WidgetContainer::save(Json* writer, bool isExport)
{
    writer->openObject();
    writer->openObjectVar("Type");
    writer->addString("Container");
    writer->closeObjectVar();
    writer->openObjectVar("Vertical");
    writer->addInt(m_splitter->orientation() == Qt::Vertical ? 1 : 0);
    writer->closeObjectVar();

    const QList<int> allSizes = m_splitter->sizes();
    QList<int> sizes;
    writer->openObjectVar("Items");
    writer->openArray();
    for (int i = 0; i < m_splitter->count(); ++i) {
        IKadrelWidget* child = m_splitter->widget(i);
        if (!child)
            continue;
        const QString name = m_splitter->widgetName(i);
        if (name == kContainerName) {
            child->save(writer, isExport);
        } else {
            writer->openObject();
            writer->openObjectVar("Type");
            writer->addString(name.toUtf8().constData());
            writer->closeObjectVar();
            child->save(writer, isExport);
            writer->closeObject();
        }
        sizes.append(allSizes.value(i));
    }
    writer->closeArray();
    writer->closeObjectVar();

    writer->openObjectVar("Sizes");
    writer->openArray();
    for (int size : sizes)
        writer->addInt(size);
    writer->closeArray();
    writer->closeObjectVar();
    writer->closeObject();
    return ERR_OK;
}
