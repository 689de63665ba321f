#pragma once

#include "designer/FieldPalette.h"
#include "designer/FieldSamples.h"
#include "designer/model/FieldControlSet.h"
#include "store/Pinyin.h"
#include "widgets/DesignSurface.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/Palette.h"
#include "widgets/PropertyInspector.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>

#include <functional>

namespace quorel {

// The outline around each further field of a selection of several; the current field has the
// surface's own mark.
class SelectionFrame : public QWidget
{
public:
    explicit SelectionFrame(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("selectionFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// What the designer window and the sub-table window do alike with their field set: the label and
// sample of each field on the surface, the layout, the palette and the surface's clicks and
// drops, finding the field behind a clicked widget, the marks of the selection, the name checks
// of an edit and the widgets' refresh after it.
template<class Control> class FieldBoard
{
public:
    // What the window does for the board: how it selects, and how it records an edit.
    struct Window
    {
        // The receiver of the palette's and the surface's signals.
        QObject *context = nullptr;
        // The names of the steps, before the field's name: "添加字段 ", "移动字段 ".
        QString addedStep;
        QString movedStep;
        // Shows the field in the inspector as the only one selected.
        std::function<void(Control *)> select;
        // A click on the surface with the pointer chosen: the window's own properties.
        std::function<void()> selectNothing;
        // A click on a field, with Ctrl held or not; without it, `select`.
        std::function<void(Control *, bool adding)> clicked;
        // Once a new field is selected and placed; may be empty.
        std::function<void(Control *)> added;
        // A completed edit, by its name.
        std::function<void(const QString &)> record;
    };

    FieldBoard(DesignSurface *surface, QWidget *messageParent, bool columns)
        : m_surface(surface)
        , m_parent(messageParent)
        , m_columns(columns)
    {}

    // Fills the palette with the window's items and connects it and the surface to the board and
    // the window.
    void attach(Palette *palette, Window window)
    {
        m_palette = palette;
        m_window = std::move(window);
        fillPalette(palette, paletteItems(m_columns));
        QObject *context = m_window.context;
        QObject::connect(m_surface, &DesignSurface::clicked, context, [this] { surfaceClick(); });
        QObject::connect(m_surface, &DesignSurface::childClicked, context, [this](QWidget *child) {
            Control *field = fieldOf(child);
            if (!field)
                return;
            if (m_window.clicked)
                m_window.clicked(field, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
            else
                m_window.select(field);
        });
        QObject::connect(m_surface, &DesignSurface::childDropped, context,
                         [this](QWidget *child, const QPoint &pos) { moveToDrop(child, pos); });
        QObject::connect(m_surface, &DesignSurface::dropped, context,
                         [this](const QMimeData *data, const QPoint &pos) { dropOnSurface(data, pos); });
        QObject::connect(m_surface, &DesignSurface::surfaceResized, context, [this] { Arrange(); });
        // Before the view paints what the scroll uncovered.
        QObject::connect(m_surface->verticalScrollBar(), &QScrollBar::valueChanged, context, [this] { fillView(); });
        QObject::connect(palette, &Palette::dragEnded, context, [this] { m_palette->setSelectedIndex(0); });
    }

    // The fields' widgets are made when they come into sight or are asked for (samplesOf), so
    // opening a large module makes only what the view shows.
    void setSet(TFieldControlSet<Control> *set) { m_set = set; }
    TFieldControlSet<Control> *set() const { return m_set; }

    struct Samples
    {
        QLabel *label = nullptr;
        QWidget *editor = nullptr;
    };

    // The one way to a field's label and sample: a field that has none yet gets them here, placed
    // where the latest layout put the field.
    Samples samplesOf(Control *field)
    {
        if (!field)
            return {};
        if (!field->labelWidget() || !field->editorWidget()) {
            makeSamples(field);
            layOut();
            placeSamples(field);
        }
        return {qobject_cast<QLabel *>(field->labelWidget()), qobject_cast<QWidget *>(field->editorWidget())};
    }

    // The label or sample carrying that object name ("lbl" or "edt" and the field's name), made
    // when missing; null when no field carries it.
    QWidget *sampleNamed(const QString &objectName)
    {
        if (!m_set)
            return nullptr;
        if (Control *f = m_set->FindByLabel(objectName))
            return samplesOf(f).label;
        if (Control *f = m_set->FindByEditor(objectName))
            return samplesOf(f).editor;
        return nullptr;
    }

    // Whether the field's widgets exist yet.
    static bool hasSamples(const Control *field) { return field->labelWidget() && field->editorWidget(); }

    void Arrange()
    {
        if (!m_set)
            return;
        m_arrangedWidth = m_surface->surfaceWidth();
        m_arrangedScroll = m_surface->scrollY();
        m_arrangedOrigin = m_surface->toCanvas(QPoint(0, 0));
        const QList<int> empty = layOut();
        for (int i : empty)
            showMessage(m_parent, QStringLiteral("提示"), QStringLiteral("出错了") + QString::number(i),
                        MsgIcon::Warning);
        // Fields the layout brought into sight get their widgets; their captions' widths then
        // decide where their editors go.
        if (!makeInSight().isEmpty())
            layOut();
        int bottom = 0;
        for (int i = 0; i < m_set->count(); ++i) {
            Control *f = m_set->at(i);
            const FieldGeometry &g = f->geometry();
            bottom = qMax(bottom, g.editorTop + g.editorHeight + m_arrangedScroll);
            placeSamples(f);
        }
        m_surface->setContentHeight(bottom + 20);
        placeFrames();
    }

    // Alt and a kind's key add a field of that kind, as the palette offers them.
    void addFieldKeys(KeyMap &keys)
    {
        for (const PaletteItem &item : paletteItems(m_columns)) {
            if (item.key)
                keys.push_back(KeyBinding{item.key, Qt::AltModifier, KeyBinding::Release, nullptr,
                                          [this, kind = FieldKind(item.kind)] { addFieldOfKind(kind); }});
        }
    }

    // Adds a field of the kind at the end and selects it, leaving the view where it is; null when
    // there is no set or the set does not offer the kind.
    Control *addField(FieldKind kind)
    {
        if (!m_set)
            return nullptr;
        Control *field = m_set->AddField(kind);
        if (!field)
            return nullptr;
        // Selected at once, so made at once; the layout below places them.
        makeSamples(field);
        m_window.select(field);
        Arrange();
        if (m_window.added)
            m_window.added(field);
        return field;
    }

    // The same, brought into sight and recorded as a step.
    Control *addFieldOfKind(FieldKind kind)
    {
        Control *field = addField(kind);
        if (field) {
            reveal(field);
            m_window.record(m_window.addedStep + field->name());
        }
        return field;
    }

    // A click on the empty surface: adds the kind the palette has chosen and goes back to the
    // pointer; with the pointer, selects nothing.
    void surfaceClick()
    {
        const int kind = chosenKind(m_palette);
        if (kind < 0) {
            m_window.selectNothing();
            return;
        }
        addFieldOfKind(FieldKind(kind));
        m_palette->setSelectedIndex(0);
    }

    // A kind dropped from the palette: a new field where the drop fell.
    void dropOnSurface(const QMimeData *data, const QPoint &pos)
    {
        const int kind = droppedKind(data);
        if (kind < 0 || !m_set)
            return;
        if (Control *field = addField(FieldKind(kind))) {
            m_set->MoveToDrop(field, pos.x(), pos.y(), m_surface->surfaceWidth());
            Arrange();
            reveal(field);
            m_window.record(m_window.addedStep + field->name());
        }
        m_palette->setSelectedIndex(0);
    }

    // A field's label or sample dragged on the surface: the field moves to where it fell.
    void moveToDrop(QWidget *child, const QPoint &pos)
    {
        if (Control *field = fieldOf(child)) {
            // The labels' places are those of the latest layout; a scroll since then moved them.
            const QPoint at = pos + m_surface->toCanvas(QPoint(0, 0)) - m_arrangedOrigin;
            m_set->MoveToDrop(field, at.x(), at.y(), m_surface->surfaceWidth());
            Arrange();
            m_window.record(m_window.movedStep + field->name());
        }
    }

    // Selects the field whose label or sample the widget is.
    void selectOf(QWidget *widget)
    {
        if (Control *field = fieldOf(widget))
            m_window.select(field);
    }

    // Deletes the fields, their widgets and their marks, and lays out the rest; returns their
    // names in the order given.
    QStringList remove(const QList<Control *> &fields)
    {
        QStringList names;
        for (Control *f : fields)
            names << f->name();
        mark(nullptr, {});
        for (Control *f : fields)
            m_set->RemoveField(f);
        Arrange();
        return names;
    }

    // The current field gets the surface's frame, the others of the selection an outline each;
    // null and an empty list remove them all.
    void mark(Control *current, QList<Control *> selection)
    {
        markCurrent(current);
        selection.removeAll(current);
        markSelected(selection);
    }

    // The field whose label or editor the widget is. Identifiers would do the same but for two
    // fields of one name (a name made from a caption is not checked), where the second could
    // then never be chosen.
    Control *fieldOf(const QWidget *w) const
    {
        if (!m_set || !w)
            return nullptr;
        for (int i = 0; i < m_set->count(); ++i) {
            Control *f = m_set->at(i);
            if (f->editorWidget() == w || f->labelWidget() == w)
                return f;
        }
        // A click between a selected field's label and editor meets its outline.
        for (int i = 0; i < m_frames.size() && i < m_framed.size(); ++i) {
            if (m_frames.at(i) == w && m_frames.at(i)->isVisible())
                return m_framed.at(i);
        }
        return nullptr;
    }

    // Outlines these fields besides the current one; an empty list removes the outlines. The
    // fields must stay in the set until the outlines are removed or replaced.
    void markSelected(const QList<Control *> &fields)
    {
        m_framed = fields;
        placeFrames();
    }
    QList<QWidget *> selectionFrames() const
    {
        QList<QWidget *> shown;
        for (const QPointer<QWidget> &f : m_frames)
            if (f && f->isVisibleTo(m_surface->canvas()))
                shown << f.data();
        return shown;
    }

    // Frames the field whose properties the inspector shows; null removes the frame.
    void markCurrent(Control *field)
    {
        if (!field) {
            m_surface->setMarked({});
            return;
        }
        const Samples samples = samplesOf(field);
        m_surface->setMarked({samples.label, samples.editor});
    }

    // Scrolls the surface so that the field, label and editor, is in sight.
    void reveal(Control *field)
    {
        const Samples samples = samplesOf(field);
        if (!samples.label || !samples.editor)
            return;
        const QRect both = samples.label->geometry() | samples.editor->geometry();
        m_surface->ensureVisible(both.center().x(), both.center().y(), both.width() / 2 + 10, both.height() / 2 + 10);
    }

    // A typed name: a message and false when the set refuses it.
    bool acceptName(NameCheck check) const
    {
        if (check == NameCheck::SpecialCharacter)
            showError(m_parent, QStringLiteral("数据未被保存：字段名称不能为特殊字符"));
        else if (check == NameCheck::Duplicate)
            showError(m_parent, QStringLiteral("数据未被保存：字段名重复"));
        return check == NameCheck::Accepted;
    }

    // After the field took the inspector's values: the layout, then its identifiers and texts.
    void refreshWidgets(Control *field)
    {
        Arrange();
        if (!field->RefreshIdentifiers()) {
            // Once for the label and once for the editor.
            for (int i = 0; i < 2; ++i)
                showMessage(m_parent, QStringLiteral("错误"), QStringLiteral("请不要使用中文字段名!"),
                            MsgIcon::Warning);
        }
        const Samples samples = samplesOf(field);
        if (QLabel *label = samples.label) {
            label->setObjectName(field->labelId());
            label->setText(field->caption());
            label->adjustSize();
        }
        if (QWidget *editor = samples.editor) {
            editor->setObjectName(field->editorId());
            refreshSample(editor, field->kind(), field->name());
        }
        Arrange();
    }

    // A caption just typed proposes the name: the upper-case initials of its pinyin.
    static void proposeName(PropertyInspector *inspector, const QString &row)
    {
        if (row.compare(QLatin1String("rowCaption"), Qt::CaseInsensitive) == 0)
            inspector->setText(QStringLiteral("rowName"),
                               proposedIdentifier(inspector->text(QStringLiteral("rowCaption"))));
    }

private:
    // The label and sample of a field, made without placing them.
    void makeSamples(Control *field)
    {
        QLabel *label = makeFieldLabel(field->caption(), m_surface->host());
        label->setObjectName(field->labelId());
        DesignSurface::setDraggable(label, true);
        QWidget *editor = makeSample(field->kind(), field->name(), field->editorHeight(), m_columns, m_surface->host());
        editor->setObjectName(field->editorId());
        field->setWidgets(label, editor);
    }

    // The set's layout at the width and scroll position of the latest Arrange; a field without
    // widgets counts with a caption of no width, which moves only its own editor.
    QList<int> layOut()
    {
        const int width = m_arrangedWidth;
        return m_set->Arrange(width, m_arrangedScroll, [width](const TFieldControl &f) {
            auto *l = qobject_cast<QLabel *>(f.labelWidget());
            return l ? fitCaption(l, f.caption(), captionRoom(f, width)) : 0;
        });
    }

    // Moves the field's widgets, if it has any, to where the latest layout put it.
    void placeSamples(Control *field)
    {
        auto *label = qobject_cast<QWidget *>(field->labelWidget());
        auto *editor = qobject_cast<QWidget *>(field->editorWidget());
        if (!label || !editor)
            return;
        // The layout's client coordinates are those of the scroll position it was made at.
        const QPoint shift = m_arrangedOrigin;
        const FieldGeometry &g = field->geometry();
        setGeometry(label, QRect(QPoint(g.labelLeft, g.labelTop) + shift, label->sizeHint()));
        setGeometry(editor,
                    QRect(QPoint(g.editorLeft, g.editorTop) + shift, QSize(qMax(g.editorWidth, 10), g.editorHeight)));
    }

    static void setGeometry(QWidget *w, const QRect &canvasRect)
    {
        if (w->geometry() != canvasRect)
            w->setGeometry(canvasRect);
    }

    // The part of the canvas a paint may show soon: the view and a row or two above and below
    // it. A scroll makes what it uncovers before the view paints, so the margin only saves work
    // on small scrolls.
    QPair<int, int> sightBand() const
    {
        const int top = m_surface->toCanvas(QPoint(0, 0)).y();
        const int height = m_surface->viewport()->height();
        return {top - kSightMargin, top + height + kSightMargin};
    }
    static constexpr int kSightMargin = 60;

    // Makes the widgets of the fields the latest layout put in sight; returns those it made.
    QList<Control *> makeInSight()
    {
        const auto [top, bottom] = sightBand();
        QList<Control *> made;
        for (int i = 0; i < m_set->count(); ++i) {
            Control *f = m_set->at(i);
            if (hasSamples(f))
                continue;
            const FieldGeometry &g = f->geometry();
            const int upper = qMin(g.labelTop, g.editorTop) + m_arrangedOrigin.y();
            const int lower = qMax(g.labelTop + 20, g.editorTop + g.editorHeight) + m_arrangedOrigin.y();
            if (lower < top || upper > bottom)
                continue;
            makeSamples(f);
            made << f;
        }
        return made;
    }

    // After a scroll: the fields that came into sight get their widgets, placed as the latest
    // Arrange placed the others.
    void fillView()
    {
        if (!m_set)
            return;
        const QList<Control *> made = makeInSight();
        if (made.isEmpty())
            return;
        layOut();
        for (Control *f : made)
            placeSamples(f);
    }

    void placeFrames()
    {
        while (m_frames.size() < m_framed.size())
            m_frames << new SelectionFrame(m_surface->canvas());
        for (int i = 0; i < m_frames.size(); ++i) {
            QWidget *frame = m_frames.at(i);
            if (!frame)
                continue;
            const Samples samples = i < m_framed.size() ? samplesOf(m_framed.at(i)) : Samples();
            QWidget *label = samples.label;
            QWidget *editor = samples.editor;
            if (!label || !editor) {
                frame->hide();
                continue;
            }
            frame->setGeometry((label->geometry() | editor->geometry()).adjusted(-3, -3, 3, 3));
            // Behind the samples, so a click on a field still finds the field first.
            frame->lower();
            frame->show();
        }
    }

    // The widest a caption may be drawn without running into the next field: a half-width field
    // keeps 40 pixels of editor in its half, a full-width one has its own line.
    static int captionRoom(const TFieldControl &f, int surfaceWidth)
    {
        const bool half = f.editorHeight() == 22;
        return qMax(half ? surfaceWidth / 2 - 100 : surfaceWidth - 40, 24);
    }

    // Shows the caption whole when it fits in `room`, else cut short with its whole text as tool
    // tip; returns the label's width.
    static int fitCaption(QLabel *label, const QString &caption, int room)
    {
        if (label->text() != caption)
            label->setText(caption);
        const int whole = label->sizeHint().width();
        if (whole <= room) {
            label->setToolTip(QString());
            return whole;
        }
        const int frame = whole - label->fontMetrics().horizontalAdvance(caption);
        label->setText(label->fontMetrics().elidedText(caption, Qt::ElideRight, qMax(room - frame, 0)));
        label->setToolTip(caption);
        return label->sizeHint().width();
    }

    DesignSurface *m_surface;
    Palette *m_palette = nullptr;
    Window m_window;
    QWidget *m_parent;
    bool m_columns;
    TFieldControlSet<Control> *m_set = nullptr;
    // The surface's width and scroll position at the latest Arrange.
    int m_arrangedWidth = 0;
    int m_arrangedScroll = 0;
    QPoint m_arrangedOrigin;
    QList<Control *> m_framed;
    QList<QPointer<QWidget>> m_frames;
};

} // namespace quorel
