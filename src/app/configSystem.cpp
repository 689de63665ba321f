/*
 * The skin dialog lists skinNames() and selects the skin saved under Skin/Skin in config.ini, read
 * again each time the dialog is shown. Save writes the chosen name but leaves the look and the
 * dialog as they are. Apply loads the skin now and does not save it.
 */
#include "app/configSystem.h"

#include "store/IniFile.h"
#include "store/paths.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"
#include "widgets/formkit.h"
#include "widgets/skin.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorel {

TconfigSystemFrm::TconfigSystemFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("configSystemFrm"));
    setWindowTitle(QStringLiteral("系统设置"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("皮肤设置"), this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("选择皮肤："), group));
    m_skinCmb = new QComboBox(group);
    m_skinCmb->setObjectName(QStringLiteral("skinCmb"));
    m_skinCmb->addItems(skinNames());
    m_skinCmb->setCurrentIndex(0);
    showSavedSkin();
    m_skinCmb->setMinimumWidth(180);
    row->addWidget(m_skinCmb, 1);
    layout->addWidget(group);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(addButton(this, buttons, "btnSave", QStringLiteral("保存")), &QPushButton::clicked, this,
            &TconfigSystemFrm::btnSaveClick);
    connect(addButton(this, buttons, "btnApply", QStringLiteral("应用")), &QPushButton::clicked, this,
            &TconfigSystemFrm::btnApplyClick);
    connect(addButton(this, buttons, "btnClose", QStringLiteral("关闭")), &QPushButton::clicked, this, &QDialog::close);
    layout->addLayout(buttons);

    new KeyPreview(this, escapeClosesMap(this, [this] { btnSaveClick(); }));
}

void TconfigSystemFrm::showSavedSkin()
{
    const QString saved =
        IniFile(programFile(QStringLiteral("config.ini"))).readString(QStringLiteral("Skin"), QStringLiteral("Skin"));
    // MatchFixedString compares the whole text and ignores case, so a saved "blue" selects "Blue".
    // A name not in the list gives -1, and the first entry is selected.
    const int index = m_skinCmb->findText(saved, Qt::MatchFixedString);
    m_skinCmb->setCurrentIndex(index >= 0 ? index : 0);
}

void TconfigSystemFrm::showEvent(QShowEvent *event)
{
    // Reading again on each show drops a choice that was changed or applied but not saved.
    showSavedSkin();
    QDialog::showEvent(event);
}

void TconfigSystemFrm::btnSaveClick()
{
    const QString name = m_skinCmb->currentText();
    // With an empty skin list there is no current text, so nothing is written.
    if (name.isEmpty())
        return;
    IniFile ini(programFile(QStringLiteral("config.ini")));
    if (!ini.writeString(QStringLiteral("Skin"), QStringLiteral("Skin"), name)) {
        showError(this, QStringLiteral("保存失败：无法写入") + ini.path());
        return;
    }
    // The dialog stays open after a save, unlike the connection dialog.
    showMessage(this, QStringLiteral("消息"), QStringLiteral("保存成功!"), MsgIcon::Information);
}

void TconfigSystemFrm::btnApplyClick()
{
    const QString name = m_skinCmb->currentText();
    // Apply does not touch config.ini, so the next start and the next show go back to the saved
    // skin.
    if (!name.isEmpty())
        loadSkin(name);
}

} // namespace quorel
