#pragma once

#include "designer/FieldSamples.h"
#include "designer/model/FieldControlSet.h"
#include "store/Pinyin.h"
#include "widgets/DesignSurface.h"
#include "widgets/MessageBox.h"
#include "widgets/PropertyInspector.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>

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
// sample of each field on the surface, the layout, finding the field behind a clicked widget,
// the name checks of an edit and the widgets' refresh after it.
template<class Control> class FieldBoard
{
public:
    FieldBoard(DesignSurface *surface, QWidget *messageParent, bool columns)
        : m_surface(surface)
        , m_parent(messageParent)
        , m_columns(columns)
    {}

    void setSet(TFieldControlSet<Control> *set)
    {
        m_set = set;
        for (int i = 0; set && i < set->count(); ++i)
            addWidgets(set->at(i));
    }
    TFieldControlSet<Control> *set() const { return m_set; }

    // The label and sample of a new or loaded field.
    void addWidgets(Control *field)
    {
        QLabel *label = makeFieldLabel(field->caption(), m_surface->canvas());
        label->setObjectName(field->labelId());
        DesignSurface::setDraggable(label, true);
        QWidget *editor =
            makeSample(field->kind(), field->name(), field->editorHeight(), m_columns, m_surface->canvas());
        editor->setObjectName(field->editorId());
        field->setWidgets(label, editor);
    }

    void Arrange()
    {
        if (!m_set)
            return;
        const int width = m_surface->surfaceWidth();
        const QList<int> empty = m_set->Arrange(width, m_surface->scrollY(), [width](const TFieldControl &f) {
            auto *l = qobject_cast<QLabel *>(f.labelWidget());
            return l ? fitCaption(l, f.caption(), captionRoom(f, width)) : 0;
        });
        for (int i : empty)
            showMessage(m_parent, QStringLiteral("提示"), QStringLiteral("出错了") + QString::number(i),
                        MsgIcon::Warning);
        int bottom = 0;
        for (int i = 0; i < m_set->count(); ++i) {
            Control *f = m_set->at(i);
            auto *label = qobject_cast<QWidget *>(f->labelWidget());
            auto *editor = qobject_cast<QWidget *>(f->editorWidget());
            if (!label || !editor)
                continue;
            const FieldGeometry &g = f->geometry();
            m_surface->place(label, QRect(QPoint(g.labelLeft, g.labelTop), label->sizeHint()));
            m_surface->place(editor, QRect(g.editorLeft, g.editorTop, qMax(g.editorWidth, 10), g.editorHeight));
            bottom = qMax(bottom, g.editorTop + g.editorHeight + m_surface->scrollY());
        }
        m_surface->setContentHeight(bottom + 20);
        placeFrames();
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
        m_surface->setMarked(
            {qobject_cast<QWidget *>(field->labelWidget()), qobject_cast<QWidget *>(field->editorWidget())});
    }

    // Scrolls the surface so that the field, label and editor, is in sight.
    void reveal(Control *field)
    {
        auto *label = qobject_cast<QWidget *>(field->labelWidget());
        auto *editor = qobject_cast<QWidget *>(field->editorWidget());
        if (!label || !editor)
            return;
        const QRect both = label->geometry() | editor->geometry();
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
        if (auto *label = qobject_cast<QLabel *>(field->labelWidget())) {
            label->setObjectName(field->labelId());
            label->setText(field->caption());
            label->adjustSize();
        }
        if (auto *editor = qobject_cast<QWidget *>(field->editorWidget())) {
            editor->setObjectName(field->editorId());
            refreshSample(editor, field->kind(), field->name());
        }
        Arrange();
    }

    // The name proposed for a typed caption: the upper-case initials of its pinyin.
    static QString nameFromCaption(const QString &caption) { return proposedIdentifier(caption); }

private:
    void placeFrames()
    {
        while (m_frames.size() < m_framed.size())
            m_frames << new SelectionFrame(m_surface->canvas());
        for (int i = 0; i < m_frames.size(); ++i) {
            QWidget *frame = m_frames.at(i);
            if (!frame)
                continue;
            auto *label = i < m_framed.size() ? qobject_cast<QWidget *>(m_framed.at(i)->labelWidget()) : nullptr;
            auto *editor = i < m_framed.size() ? qobject_cast<QWidget *>(m_framed.at(i)->editorWidget()) : nullptr;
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
    QWidget *m_parent;
    bool m_columns;
    TFieldControlSet<Control> *m_set = nullptr;
    QList<Control *> m_framed;
    QList<QPointer<QWidget>> m_frames;
};

} // namespace quorel
