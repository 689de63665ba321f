/*
 * Shows a table synchronisation plan as a list of steps, lets the user tick the steps that may
 * lose data, and runs the chosen ones through runSync, listing the outcome below. The tree rows
 * are added in the order of the plan's steps, so row i and step i belong together in chosen() and
 * after a run. An empty plan leaves nothing to run.
 */
#include "designer/syncTables.h"

#include "widgets/MessageBox.h"
#include "widgets/formkit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorel {

TsyncTablesFrm::TsyncTablesFrm(TDMFrm *dm, SyncPlan plan, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_plan(std::move(plan))
{
    setObjectName(QStringLiteral("syncTablesFrm"));
    setWindowTitle(QStringLiteral("同步(保留数据)"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("以下步骤使数据库中的表与设计一致，并保留原有记录。"
                                            "可能丢失数据的步骤须逐一勾选才会执行；全部步骤在一个事务中执行。"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_steps = new QTreeWidget(this);
    m_steps->setObjectName(QStringLiteral("stepsTreeWidget"));
    m_steps->setRootIsDecorated(false);
    m_steps->setHeaderLabels({QStringLiteral("标记"), QStringLiteral("步骤"), QStringLiteral("原因")});
    for (const SyncStep &s : std::as_const(m_plan.steps)) {
        auto *item = new QTreeWidgetItem(m_steps, {s.mark(), s.description(), s.reason()});
        item->setToolTip(2, s.reason());
        // The check box is first taken off every row, then given back only to steps that are not
        // lossless. Those start unticked, with their mark shown in dark red.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        if (!s.lossless()) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            item->setForeground(0, QColor(Qt::darkRed));
        }
    }
    m_steps->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its contents except the reason, which takes the remaining width.
    m_steps->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(m_steps, 2);

    m_hint = new QLabel(QStringLiteral("同一张表中既删除又增加字段时，可能是字段改了名：设计不记录字段的标识，"
                                       "不按改名处理，被删除字段中的数据不会移到新字段。"),
                        this);
    m_hint->setObjectName(QStringLiteral("renameHintLabel"));
    m_hint->setWordWrap(true);
    m_hint->setVisible(m_plan.renameHint());
    layout->addWidget(m_hint);

    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("resultListWidget"));
    layout->addWidget(m_results, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_run = addButton(this, buttons, "btnRun", QStringLiteral("执行"));
    QPushButton *close = addButton(this, buttons, "btnClose", QStringLiteral("关闭"));
    layout->addLayout(buttons);
    connect(m_run, &QPushButton::clicked, this, &TsyncTablesFrm::btnRunClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // With no steps there is nothing to run: the result list shows what resultLines gives for an
    // empty choice, and the run button stays disabled.
    if (m_plan.steps.isEmpty()) {
        m_results->addItems(resultLines(m_plan, {}));
        m_run->setEnabled(false);
    }
    resize(900, 420);
}

QList<bool> TsyncTablesFrm::chosen() const
{
    QList<bool> out;
    for (int i = 0; i < m_steps->topLevelItemCount(); ++i) {
        const bool lossless = m_plan.steps.at(i).lossless();
        // Row i is plan step i. A lossless step is always chosen whatever its row shows; a loss
        // step is chosen only when ticked.
        out << (lossless || m_steps->topLevelItem(i)->checkState(0) == Qt::Checked);
    }
    return out;
}

void TsyncTablesFrm::btnRunClick()
{
    const QList<bool> choice = chosen();
    const SyncResult result = runSync(m_dm, m_plan, choice);
    m_results->clear();
    // On failure the list shows the message and the error and the dialog reports it. The run
    // button and the ticks stay as they were, so the user can adjust the choice and run again.
    if (!result.ok) {
        const QString failed = QStringLiteral("同步失败，数据库没有任何改变!");
        m_results->addItems({failed, result.error});
        showError(this, failed, result.error);
        return;
    }
    m_results->addItems(result.lines);
    // The tables have changed: the plan no longer describes them.
    m_run->setEnabled(false);
    // After a successful run the ticks can no longer change.
    for (int i = 0; i < m_steps->topLevelItemCount(); ++i)
        m_steps->topLevelItem(i)->setFlags(m_steps->topLevelItem(i)->flags() & ~Qt::ItemIsUserCheckable);
}

} // namespace quorel
