/*
 * Dialog that checks the catalogue's modules, or one module as given in place of its stored row,
 * and lists the findings one per row. run loads a CatalogueCheck from the data module, checks,
 * keeps each module's type by name and redraws the grid; checkCatalogue and checkModule choose
 * which of the two later runs and 重新检查 repeat. A double click hands the finding's module and its
 * remembered type to ModuleEditors.
 */
#include "editors/checkCatalogue.h"

#include "editors/ModuleEditors.h"
#include "widgets/KeyPreview.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorel {

// Four columns, severity, module, place and text, with the text column stretching to the width.
TcheckCatalogueFrm::TcheckCatalogueFrm(TDMFrm *dm, ModuleEditors *editors, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_editors(editors)
    , m_grid(new QTableWidget(0, 4, this))
    , m_summary(new QLabel(this))
{
    setObjectName(QStringLiteral("checkCatalogueFrm"));
    setWindowTitle(QStringLiteral("检查目录"));
    auto *layout = new QVBoxLayout(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("级别"), QStringLiteral("模块"), QStringLiteral("位置"), QStringLiteral("说明")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    for (const auto &[column, width] : {std::pair{0, 50}, {1, 110}, {2, 200}})
        m_grid->setColumnWidth(column, width);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row) { gridDoubleClick(row); });

    auto *bottom = new QHBoxLayout;
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    bottom->addWidget(m_summary, 1);
    auto *again = new QPushButton(QStringLiteral("重新检查"), this);
    again->setObjectName(QStringLiteral("checkButton"));
    connect(again, &QPushButton::clicked, this, &TcheckCatalogueFrm::checkButtonClick);
    bottom->addWidget(again);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    new KeyPreview(this, escapeClosesMap(this));
    resize(760, 420);
}

bool TcheckCatalogueFrm::checkCatalogue()
{
    // Clearing m_module makes later runs, including 重新检查, check every module again.
    m_module.reset();
    setWindowTitle(QStringLiteral("检查目录"));
    return run();
}

bool TcheckCatalogueFrm::checkModule(const CheckedModule &module)
{
    m_module = module;
    setWindowTitle(QStringLiteral("检查目录 - ") + module.name);
    return run();
}

void TcheckCatalogueFrm::checkButtonClick()
{
    run();
}

bool TcheckCatalogueFrm::run()
{
    // The wait cursor is restored before any error box, so the message is not shown under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CatalogueCheck checker(m_dm);
    QString error;
    const bool loaded = checker.load(&error);
    if (loaded) {
        if (m_module)
            checker.setModule(*m_module);
        // The name list holds only the given module's name when one is set, and is empty
        // otherwise.
        m_findings = checker.check(m_module ? QStringList{m_module->name} : QStringList());
        // Types are refreshed only by a successful load; a failed load keeps the previous findings
        // and types.
        m_types.clear();
        for (const CheckedModule &m : checker.modules())
            m_types.insert(m.name, m.moduleType);
    }
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        showError(this, QStringLiteral("读取模块失败"), error);
        return false;
    }
    showFindings();
    return true;
}

QString TcheckCatalogueFrm::summary() const
{
    // counts is indexed by the severity's value, and the text reads index 0 as errors, 1 as
    // warnings and 2 as hints.
    int counts[3] = {0, 0, 0};
    for (const Finding &f : m_findings)
        ++counts[int(f.severity)];
    if (m_findings.isEmpty())
        return QStringLiteral("没有发现问题");
    return QStringLiteral("错误 %1 个，警告 %2 个，提示 %3 个").arg(counts[0]).arg(counts[1]).arg(counts[2]);
}

void TcheckCatalogueFrm::showFindings()
{
    // Going to zero rows first drops every old item before the new rows are filled.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_findings.size()));
    for (int r = 0; r < m_findings.size(); ++r) {
        const Finding &f = m_findings.at(r);
        const QStringList cells = f.cells();
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // The text column also carries its text as a tooltip, for lines too long for the cell.
            if (c == 3)
                item->setToolTip(cells.at(c));
            m_grid->setItem(r, c, item);
        }
        // Only the severity cell is tinted: red for errors, yellow for warnings, none for hints.
        if (f.severity != Severity::Hint)
            m_grid->item(r, 0)->setBackground(f.severity == Severity::Error ? QColor(255, 205, 205)
                                                                            : QColor(255, 240, 190));
    }
    m_summary->setText(summary());
}

void TcheckCatalogueFrm::gridDoubleClick(int row)
{
    // Without editors, or for a row outside the findings, nothing opens; a name missing from
    // m_types passes type 0.
    if (!m_editors || row < 0 || row >= m_findings.size())
        return;
    const QString name = m_findings.at(row).module;
    m_editors->open(name, m_types.value(name));
}

} // namespace quorel
