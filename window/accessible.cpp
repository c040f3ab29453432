#include "window/accessible.h"

#include "report/spoken_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace velunor::window {

namespace {

// A widget with a role of its own and the name its owner gives it.
class RoleInterface : public QAccessibleWidget
{
public:
    RoleInterface(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    { }
};

QAccessibleInterface *roleFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QString name = widget->objectName();
    if (name == QLatin1String(announcerName))
        return new RoleInterface(widget, QAccessible::Notification);
    if (name == QLatin1String("ResponsePlot") || name == QLatin1String("SmithChart"))
        return new RoleInterface(widget, QAccessible::Chart);
    return nullptr;
}

struct Pending
{
    QPointer<const QWidget> source;
    QString text;
};

std::vector<Pending> &pending()
{
    static std::vector<Pending> texts;
    return texts;
}

// Not a label: nothing to read for the eye, and not one of a window's texts.
QWidget *announcerIn(const QWidget *window)
{
    return window ? window->findChild<QWidget *>(QLatin1String(announcerName)) : nullptr;
}

// How long a new window's events keep a screen reader busy.
constexpr qint64 settleMs = 600;

QElapsedTimer &sinceShown()
{
    static QElapsedTimer timer;
    return timer;
}

// The time still to wait for a window just shown.
qint64 stillSettling()
{
    const QElapsedTimer &shown = sinceShown();
    return shown.isValid() ? std::max<qint64>(0, settleMs - shown.elapsed()) : 0;
}

void speakPending()
{
    if (const qint64 wait = stillSettling(); wait > 0) {
        QTimer::singleShot(std::chrono::milliseconds(wait), qApp, speakPending);
        return;
    }
    std::vector<Pending> texts = std::exchange(pending(), {});
    QStringList parts;
    const QWidget *fallback = nullptr;
    for (const Pending &p : texts)
        if (p.source && !p.text.isEmpty()) {
            parts.append(p.text);
            fallback = fallback ? fallback : p.source->window();
        }
    if (parts.isEmpty())
        return;
    // Through the window that has the focus, where it can; else the first source's.
    QWidget *announcer = announcerIn(QApplication::activeWindow());
    if (!announcer)
        announcer = announcerIn(fallback);
    if (!announcer)
        return;
    QString text;
    for (const QString &part : parts) {
        if (!text.isEmpty())
            text += text.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
        text += part;
    }
    // Shown again, it is a new notification; its name is what it says.
    announcer->hide();
    announcer->setAccessibleName(text);
    announcer->show();
}

// The field taking the focus, whose caret and selection are held back until its focus is told;
// only then is the handler below installed, so that every other event takes Qt's own way.
QPointer<QObject> &takingFocus()
{
    static QPointer<QObject> field;
    return field;
}

struct Holding
{
    bool on = false;
    QAccessible::UpdateHandler previous = nullptr;
};

Holding &holding()
{
    static Holding state;
    return state;
}

void holdBackCaret(QAccessibleEvent *event);

void stopHolding()
{
    Holding &state = holding();
    if (state.on)
        QAccessible::installUpdateHandler(state.previous);
    state.on = false;
    takingFocus() = nullptr;
}

// To the handler before this one, or to the platform's bridge.
void passOn(QAccessibleEvent *event, QAccessible::UpdateHandler previous)
{
    if (previous) {
        previous(event);
        return;
    }
    const bool on = holding().on;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    if (on)
        QAccessible::installUpdateHandler(holdBackCaret);
}

void holdBackCaret(QAccessibleEvent *event)
{
    const QAccessible::UpdateHandler previous = holding().previous;
    const QPointer<QObject> &field = takingFocus();
    if (field && event->object() == field) {
        if (event->type() == QAccessible::TextCaretMoved
            || event->type() == QAccessible::TextSelectionChanged)
            return;
        if (event->type() == QAccessible::Focus)
            stopHolding();
    }
    passOn(event, previous);
}

class FocusFirst : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            takingFocus() = watched;
            Holding &state = holding();
            if (!state.on) {
                state.previous = QAccessible::installUpdateHandler(holdBackCaret);
                state.on = true;
            }
            // Qt tells the focus right after this event; whatever happens, the hold ends with
            // it.
            QTimer::singleShot(0, qApp, stopHolding);
        }
        return false;
    }
};

double channel(double value)
{
    const double c = value;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

void installAccessibleRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    (void)installed;
}

void addAnnouncer(QWidget &host)
{
    installAccessibleRoles();
    auto *announcer = new QWidget(&host);
    announcer->setObjectName(QLatin1String(announcerName));
    // Nothing to see: it is there for the ear.
    announcer->setGeometry(0, 0, 0, 0);
    announcer->hide();
}

void noteWindowShown()
{
    sinceShown().start();
}

void announce(const QWidget &source, const QString &text)
{
    std::vector<Pending> &texts = pending();
    const bool first = texts.empty();
    bool replaced = false;
    for (Pending &p : texts)
        if (p.source == &source) {
            p.text = text;
            replaced = true;
        }
    if (!replaced)
        texts.push_back({&source, text});
    // After the change is done, and after a window just shown has settled.
    if (first)
        QTimer::singleShot(0, qApp, speakPending);
}

QString spoken(const QString &shown)
{
    return QString::fromStdString(report::spokenText(shown.toStdString()));
}

void tellFocusFirst(QWidget &field)
{
    field.installEventFilter(new FocusFirst(&field));
}

void nameLabelledField(QLabel &caption, QWidget &field, const QString &name)
{
    caption.setAccessibleName(name);
    field.setAccessibleName(name);
}

void tellComboValue(QComboBox &box)
{
    box.setAccessibleDescription(box.currentText());
    QObject::connect(&box, &QComboBox::currentIndexChanged, &box, [&box] {
        box.setAccessibleDescription(box.currentText());
        announce(box, QStringLiteral("%1: %2").arg(box.accessibleName(), box.currentText()));
    });
}

void addMenuKey(QWidget &window)
{
    // A shortcut, not an action: the window's menu lists its actions.
    auto *menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &window);
    menuKey->setObjectName(QStringLiteral("menuKey"));
    menuKey->setContext(Qt::WindowShortcut);
    QObject::connect(menuKey, &QShortcut::activated, &window, [&window] {
        // The Menu key reaches the window as a context menu event from the keyboard, which the
        // window passes on to the focused control: Shift+F10 takes the same way.
        QWindow *handle = window.windowHandle();
        if (!handle)
            return;
        const QPoint at = handle->mapFromGlobal(QCursor::pos());
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, QCursor::pos());
        QCoreApplication::sendEvent(handle, &event);
    });
}

void makeLabelsReadable(QWidget &window)
{
    const QPalette &own = window.palette();
    const QColor ordinary = own.color(QPalette::WindowText);
    const QColor dark(0, 0, 0);
    // Marks a label whose text colour was set here, so that it follows every later palette.
    const char *const setHere = "velunorTextColourSet";
    for (QLabel *label : window.findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const QColor background = label->autoFillBackground()
            ? label->palette().color(QPalette::Window)
            : own.color(QPalette::Window);
        const QColor wanted = readableOn(ordinary, background, dark);
        // A label keeps the window's palette untouched while the ordinary colour reads.
        if (wanted == ordinary && !label->property(setHere).toBool())
            continue;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, wanted);
        label->setPalette(palette);
        label->setProperty(setHere, true);
    }
}

namespace {

// The WCAG relative luminance of a colour, 0 for black to 1 for white.
double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF())
        + 0.0722 * channel(rgb.blueF());
}

// The WCAG contrast ratio of two colours, from 1 to 21.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

} // namespace

QColor readableOn(const QColor &wanted, const QColor &background, const QColor &fallback)
{
    return contrastRatio(wanted, background) >= readableContrast ? wanted : fallback;
}

namespace {

// Keeps a message label's red readable on its background, palette after palette.
class MessageColour : public QObject
{
public:
    explicit MessageColour(QLabel &message)
        : QObject(&message)
        , m_message(message)
    {
        colour();
        message.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_message
            && (event->type() == QEvent::PaletteChange
                || event->type() == QEvent::ApplicationPaletteChange))
            colour();
        return QObject::eventFilter(watched, event);
    }

private:
    void colour()
    {
        const QColor red(0xb0, 0, 0);
        const QColor lightRed(0xff, 0x8a, 0x80);
        QPalette palette = m_message.palette();
        const QColor wanted = readableOn(red, palette.color(QPalette::Window), lightRed);
        // Setting the colour is itself a palette change: only where it differs.
        if (palette.color(QPalette::WindowText) == wanted)
            return;
        palette.setColor(QPalette::WindowText, wanted);
        m_message.setPalette(palette);
    }

    QLabel &m_message;
};

} // namespace

void colourAsMessage(QLabel &message)
{
    new MessageColour(message); // owned by the label
}

} // namespace velunor::window
