#pragma once

#include "DesignSurface.h"
#include "FieldControlSet.h"
#include "FieldSamples.h"
#include "MessageBox.h"
#include "Pinyin.h"
#include "PropertyInspector.h"

#include <QLabel>

namespace quorel {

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
        const QList<int> empty =
            m_set->Arrange(m_surface->surfaceWidth(), m_surface->scrollY(), [](const TFieldControl &f) {
                auto *l = qobject_cast<QLabel *>(f.labelWidget());
                return l ? l->sizeHint().width() : 0;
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
    }

    // The field behind a clicked or dropped widget, by the identifier it carries.
    Control *fieldOf(const QWidget *w) const
    {
        if (!m_set || !w)
            return nullptr;
        if (Control *f = m_set->FindByEditor(w->objectName()))
            return f;
        return m_set->FindByLabel(w->objectName());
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
    DesignSurface *m_surface;
    QWidget *m_parent;
    bool m_columns;
    TFieldControlSet<Control> *m_set = nullptr;
};

} // namespace quorel
