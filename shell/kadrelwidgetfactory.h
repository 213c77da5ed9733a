#ifndef KADRELWIDGETFACTORY_H
#define KADRELWIDGETFACTORY_H

#include <QHash>
#include <QIcon>
#include <QOpenGLWidget>
#include <QQuickWidget>
#include <QString>
#include <QVector>

#include <type_traits>

#include "kadrelwidget.h"
#include "opengldrawing.h"

// Creator of one window kind.
class IWidgetCreator
{
public:
    virtual ~IWidgetCreator() {}
    // The kind name, as stored under "Type" in layouts.
    virtual const QString& getExportName() const = 0;
    // Translated label for menus and the container header.
    virtual const QString& getLabel() const = 0;
    // The kind's icon, possibly empty.
    virtual const QIcon& getIcon() const = 0;
    // A new window of the kind with `parent` as its Qt parent; the caller places it.
    virtual IZeviLeafWidget* create(QWidget* parent) const = 0;
};

// The registry of window kinds. Each window class registers its kind when it is built
// into the program; a kind that nobody registered is simply not offered (a layout that
// names it leaves its container empty). Menus list the program's window kinds in one
// fixed order, whatever order they registered in, followed by any other kinds in
// registration order. GUI thread only.
class WidgetFactory
{
public:
    // Creator of the window class T, which must have a constructor taking the parent
    // widget. A class drawn through OpenGL is made only where the system gives OpenGL
    // drawing; elsewhere the creator makes a stand-in that says so and keeps the layout
    // entry.
    template <typename T>
    class Creator : public IWidgetCreator
    {
    public:
        Creator(const QString& kind, const QString& label, const QIcon& icon)
            : m_kind(kind), m_label(label), m_icon(icon)
        {
        }
        const QString& getExportName() const override { return m_kind; }
        const QString& getLabel() const override { return m_label; }
        const QIcon& getIcon() const override { return m_icon; }
        IZeviLeafWidget* create(QWidget* parent) const override
        {
            if (drawsThroughOpenGL<T>() && !OpenGLDrawing::available())
                return createUndrawn(m_kind, exportedKeys<T>(), parent);
            return new T(parent);
        }

    private:
        QString m_kind;
        QString m_label;
        QIcon m_icon;
    };

    // The kinds of the program, in menu order.
    static const int kKnownKinds = 10;
    static const char* const kKindNames[kKnownKinds];

    static WidgetFactory& getInstance();

    // Takes ownership. A creator registered under a kind name that is already registered
    // wins the lookup; the list keeps both.
    void registerCreator(IWidgetCreator* creator);

    // Registers the window class T under one of the program's kind names, with the
    // kind's translated label and icon. False (nothing registered) for another name.
    template <typename T>
    bool registerWindow(const QString& kind)
    {
        const int known = knownKind(kind);
        if (known < 0)
            return false;
        registerCreator(new Creator<T>(kind, knownLabel(known), knownIcon(known)));
        return true;
    }
    // Registers the window class T under any kind name, with the given label and icon.
    template <typename T>
    void registerWindow(const QString& kind, const QString& label, const QIcon& icon = QIcon())
    {
        registerCreator(new Creator<T>(kind, label, icon));
    }

    // The creator registered under exactly that kind name (letter case counts), or null
    // with the debug message "Unknown kadrel widget:" and the name.
    static IWidgetCreator* getCreator(const QString& kind);
    // Every creator in menu order.
    static QVector<IWidgetCreator*> creators();

    // Position of a kind name in the program's kind list, -1 when not one of them.
    static int knownKind(const QString& kind);
    // Translated label and icon of the program's kind at that position.
    static QString knownLabel(int index);
    static QIcon knownIcon(int index);

    // Whether windows of the class T need an OpenGL context to be shown at all.
    template <typename T>
    static constexpr bool drawsThroughOpenGL()
    {
        return std::is_base_of<QOpenGLWidget, T>::value || std::is_base_of<QQuickWidget, T>::value;
    }

private:
    // Whether the class T says what it exports (a static exportedKeys()).
    template <typename T, typename = void>
    struct HasExportedKeys : std::false_type
    {
    };
    template <typename T>
    struct HasExportedKeys<T, std::void_t<decltype(T::exportedKeys())>> : std::true_type
    {
    };
    // The members a window of class T writes into an exported layout: T::exportedKeys(),
    // or none when the class does not say.
    template <typename T>
    static QStringList exportedKeys()
    {
        if constexpr (HasExportedKeys<T>::value)
            return T::exportedKeys();
        else
            return QStringList();
    }
    // The stand-in of a window of that kind that cannot be drawn.
    static IZeviLeafWidget* createUndrawn(const QString& kind, const QStringList& exportedKeys, QWidget* parent);

    WidgetFactory();
    ~WidgetFactory();
    WidgetFactory(const WidgetFactory&) = delete;
    WidgetFactory& operator=(const WidgetFactory&) = delete;

    QVector<IWidgetCreator*> m_creators;
    QHash<QString, int> m_index;
};

#endif // KADRELWIDGETFACTORY_H
