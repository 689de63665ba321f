/*
 * Exports chosen modules, or whole group subtrees, into an XML package and imports such packages
 * back into a catalogue. A GroupTree loaded from the catalogue converts group ids to paths of
 * titles and back, so packages carry paths rather than ids. writePackage stamps a SHA-256 checksum
 * over the format version and every module field, and readPackage recomputes it and rejects any
 * mismatch. previewImport classifies each module as new, the same or different and picks default
 * choices, which chooseForConflicts can change for the differing ones. runImport then checks
 * names, creates missing groups and writes all modules in one transaction, using each item's
 * snapshot from the preview to refuse replacing a module that someone saved in between.
 */
#include "store/Package.h"

#include "store/DM.h"
#include "store/History.h"
#include "store/SqlComponent.h"
#include "store/Statements.h"
#include "store/catalogueOps.h"
#include "store/schema.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace quorel {

namespace {

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

struct Group
{
    // A parent of 0 marks a top-level group; path and find both stop at 0.
    int id = 0;
    int parent = 0;
    QString title;
};

// The group tree as read once: ids to paths of titles, and paths back to ids.
class GroupTree
{
public:
    // Columns are read as id, parent and title. For a duplicated id, or two groups with one title
    // under the same parent, the first row read wins, so find always resolves to that first group.
    bool load(TDMFrm *dm, QString *error)
    {
        SqlComponent ds(dm, QStringLiteral("packageGroupsDS"));
        ds.setCommandText(text(sql::allGroups));
        if (!ds.open()) {
            if (error)
                *error = ds.lastError();
            return false;
        }
        for (const auto &row : ds.rows()) {
            const Group g{row.at(0).toInt(), row.at(1).toInt(), row.at(2).toString()};
            if (!m_byId.contains(g.id))
                m_byId.insert(g.id, g);
            const auto key = qMakePair(g.parent, g.title);
            if (!m_child.contains(key))
                m_child.insert(key, g.id);
        }
        return true;
    }
    // Empty for a group that does not exist (or sits in a cycle of parent links).
    QStringList path(const QString &groupId) const
    {
        bool ok = false;
        // An empty or non-numeric id, or "0", gives an empty path, which means no group. For
        // example, group 7 "B" under group 3 "A", which has parent 0, gives ["A","B"].
        int id = groupId.trimmed().toInt(&ok);
        QStringList titles;
        QSet<int> seen;
        while (ok && id != 0) {
            const auto it = m_byId.constFind(id);
            if (it == m_byId.constEnd() || seen.contains(id))
                return {};
            seen.insert(id);
            titles.prepend(it->title);
            id = it->parent;
        }
        return titles;
    }
    // The id the path reaches, or 0 when some group on it is missing.
    int find(const QStringList &path) const
    {
        // Walks down from the root by (parent, title). For example, ["A","B"] looks up (0,"A") to
        // 3, then (3,"B") to 7. An empty path gives 0.
        int id = 0;
        for (const QString &title : path) {
            id = m_child.value(qMakePair(id, title), 0);
            if (id == 0)
                return 0;
        }
        return id;
    }
    QVector<int> named(const QString &title) const
    {
        QVector<int> ids;
        for (const Group &g : m_byId)
            if (g.title == title)
                ids.append(g.id);
        // Sorting gives a stable order, because iteration over the hash has none.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QVector<int> below(int id) const
    {
        QVector<int> ids;
        for (const Group &g : m_byId)
            if (g.parent == id && g.id != id)
                ids.append(g.id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    void add(int id, int parent, const QString &title)
    {
        // Unlike load, this overwrites existing keys, so a group made during an import is found by
        // the modules that follow.
        m_byId.insert(id, {id, parent, title});
        m_child.insert(qMakePair(parent, title), id);
    }

private:
    QHash<int, Group> m_byId;
    QHash<QPair<int, QString>, int> m_child;
};

PackageModule fromState(const ModuleState &m, const GroupTree &groups)
{
    // The stored group id becomes a path of titles; a module whose group is missing carries an
    // empty path.
    return {m.name, m.title, m.moduleType, m.authType, groups.path(m.groupId), m.configuration};
}

QByteArray checksum(int formatVersion, const QVector<PackageModule> &modules)
{
    // Fields are framed by separators, 0x1d before each module, 0x1f before each field and 0x1e
    // between path titles, so ("ab","c") and ("a","bc") hash differently. Module order counts too.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(formatVersion));
    const auto field = [&hash](const QString &value) {
        hash.addData(QByteArrayView("\x1f"));
        hash.addData(value.toUtf8());
    };
    for (const PackageModule &m : modules) {
        hash.addData(QByteArrayView("\x1d"));
        field(m.name);
        field(m.title);
        field(QString::number(m.moduleType));
        field(QString::number(m.authType));
        field(m.groupPath.join(u'\x1e'));
        field(m.definition);
    }
    // The result is a hex digest, written as the root's checksum attribute and compared byte for
    // byte on reading.
    return hash.result().toHex();
}

// Text as XML element content. Carriage returns are written as references, since a reader turns
// raw ones into line feeds.
void appendEscaped(QString &out, const QString &value)
{
    const QChar *p = value.constData();
    const QChar *end = p + value.size();
    // `run` marks the start of the characters not yet copied, so ordinary text is appended in
    // whole stretches rather than one character at a time.
    const QChar *run = p;
    for (; p != end; ++p) {
        const char16_t c = p->unicode();
        // Quotes need no escaping inside element content; only these four characters are replaced.
        if (c != u'<' && c != u'>' && c != u'&' && c != u'\r')
            continue;
        out.append(run, p - run);
        out += c == u'<'   ? QLatin1String("&lt;")
               : c == u'>' ? QLatin1String("&gt;")
               : c == u'&' ? QLatin1String("&amp;")
                           : QLatin1String("&#13;");
        run = p + 1;
    }
    out.append(run, end - run);
}

void appendElement(QString &out, const char *indent, const char *name, const QString &value)
{
    out += QLatin1String(indent) + u'<' + QLatin1String(name) + u'>';
    appendEscaped(out, value);
    out += QLatin1String("</") + QLatin1String(name) + QLatin1String(">\n");
}

// Closes the dataset after reading, so collectGroup can reuse the same component with the next
// group's parameter.
bool readStatesOf(SqlComponent &ds, const GroupTree &groups, QVector<PackageModule> &out)
{
    if (!ds.open())
        return false;
    for (const auto &row : ds.rows()) {
        ModuleState m{row.at(0).toString(), row.at(1).toString(), row.at(2).toInt(),
                      row.at(3).toInt(),    row.at(5).toString(), row.at(4).toString()};
        out.append(fromState(m, groups));
    }
    ds.close();
    return true;
}

QString pathText(const QStringList &path)
{
    // "（无）" stands for a module without a group in the change text.
    return path.isEmpty() ? QStringLiteral("（无）") : path.join(u'/');
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Closing first lets a component that last ran a select or another statement take the new command.
// Parameters are bound by their bare names.
bool exec(SqlComponent &c, const char *statement, std::initializer_list<std::pair<const char *, QVariant>> params)
{
    c.close();
    c.setCommandText(text(statement));
    for (const auto &[name, value] : params)
        c.setParam(QLatin1String(name), value);
    return c.execute();
}

} // namespace

// Stops at the first unknown name, but the modules appended before it stay in `out`.
bool collectModules(TDMFrm *dm, const QStringList &names, QVector<PackageModule> &out, QString *error)
{
    GroupTree groups;
    if (!groups.load(dm, error))
        return false;
    for (const QString &name : names) {
        const std::optional<ModuleState> m = readModuleState(dm, name);
        if (!m)
            return fail(error, QStringLiteral("没有模块 %1").arg(name));
        out.append(fromState(*m, groups));
    }
    return true;
}

bool collectGroup(TDMFrm *dm, const QString &groupTitle, QVector<PackageModule> &out, QString *error)
{
    GroupTree groups;
    if (!groups.load(dm, error))
        return false;
    // Every group with that title is a starting point, so two groups named alike are both
    // exported.
    QVector<int> pending = groups.named(groupTitle);
    if (pending.isEmpty())
        return fail(error, QStringLiteral("没有栏目 %1").arg(groupTitle));
    // `done` keeps a group reached twice, through overlapping subtrees or a cycle of parent links,
    // from being read twice.
    QSet<int> done;
    SqlComponent ds(dm, QStringLiteral("packageModulesDS"));
    while (!pending.isEmpty()) {
        const int id = pending.takeFirst();
        if (done.contains(id))
            continue;
        done.insert(id);
        ds.setCommandText(text(sql::moduleStatesOfGroup));
        ds.setParam(QStringLiteral("grp"), id);
        if (!readStatesOf(ds, groups, out))
            return fail(error, ds.lastError());
        // Subgroups are queued after their parent, so modules come out breadth-first from each
        // starting group.
        pending += groups.below(id);
    }
    return true;
}

QByteArray writePackage(const QVector<PackageModule> &modules)
{
    // This only sizes the buffer: 200 characters per module plus a quarter extra on the definition
    // for escapes.
    qsizetype size = 200;
    for (const PackageModule &m : modules)
        size += 200 + m.definition.size() * 5 / 4;
    QString out;
    out.reserve(size);
    // The checksum is over the unescaped fields, which is what readPackage gets back from
    // readElementText.
    out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorelPackage formatVersion=\"") +
           QString::number(kPackageFormatVersion) + QLatin1String("\" checksum=\"") +
           QLatin1String(checksum(kPackageFormatVersion, modules)) + QLatin1String("\">\n");
    for (const PackageModule &m : modules) {
        out += QLatin1String("    <Module type=\"") + QString::number(m.moduleType) + QLatin1String("\" authType=\"") +
               QString::number(m.authType) + QLatin1String("\">\n");
        appendElement(out, "        ", "Name", m.name);
        appendElement(out, "        ", "Title", m.title);
        out += QLatin1String("        <Group>\n");
        for (const QString &title : m.groupPath)
            appendElement(out, "            ", "Title", title);
        out += QLatin1String("        </Group>\n");
        appendElement(out, "        ", "Definition", m.definition);
        out += QLatin1String("    </Module>\n");
    }
    out += QLatin1String("</QuorelPackage>\n");
    return out.toUtf8();
}

ReadPackage readPackage(const QByteArray &bytes)
{
    ReadPackage result;
    const QString damaged = QStringLiteral("包已损坏，不能导入");
    QXmlStreamReader r(bytes);
    // Anything whose first element is not QuorelPackage is refused as not a package, before
    // version or checksum are looked at.
    if (!r.readNextStartElement() || r.name() != QLatin1String("QuorelPackage")) {
        result.error = QStringLiteral("不是模块包，不能导入");
        return result;
    }
    bool versionOk = false;
    const int version = r.attributes().value(QStringLiteral("formatVersion")).toInt(&versionOk);
    // A missing, non-numeric or zero version is damage. A version newer than this program's gets
    // its own message naming both numbers.
    if (!versionOk || version < 1) {
        result.error = damaged;
        return result;
    }
    if (version > kPackageFormatVersion) {
        result.error = QStringLiteral("模块包的格式版本 %1 比本程序能读的版本 %2 新，请用新版程序导入")
                           .arg(version)
                           .arg(kPackageFormatVersion);
        return result;
    }
    // Read now, while the reader is still on the root element whose attributes carry it.
    const QByteArray sum = r.attributes().value(QStringLiteral("checksum")).toLatin1();
    while (r.readNextStartElement()) {
        // Elements other than Module at this level are skipped whole.
        if (r.name() != QLatin1String("Module")) {
            r.skipCurrentElement();
            continue;
        }
        PackageModule m;
        bool typeOk = false, authOk = false;
        m.moduleType = r.attributes().value(QStringLiteral("type")).toInt(&typeOk);
        m.authType = r.attributes().value(QStringLiteral("authType")).toInt(&authOk);
        if (!typeOk || !authOk) {
            result.error = damaged;
            return result;
        }
        // A missing Name, Title or Definition stays empty, and a repeated one keeps the last text
        // read.
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("Name"))
                m.name = r.readElementText();
            else if (r.name() == QLatin1String("Title"))
                m.title = r.readElementText();
            else if (r.name() == QLatin1String("Definition"))
                m.definition = r.readElementText();
            else if (r.name() == QLatin1String("Group")) {
                // Each child of Group is taken as a title whatever its element name.
                while (r.readNextStartElement())
                    m.groupPath.append(r.readElementText());
            } else
                r.skipCurrentElement();
        }
        result.modules.append(m);
    }
    // An XML error or a checksum mismatch drops every module read. A missing checksum attribute
    // reads as empty, which never equals a hex digest.
    if (r.hasError() || checksum(version, result.modules) != sum) {
        result.modules.clear();
        result.error = damaged;
        return result;
    }
    result.ok = true;
    return result;
}

bool previewImport(TDMFrm *dm, const QVector<PackageModule> &modules, ImportPreview &preview, QString *error)
{
    GroupTree groups;
    if (!groups.load(dm, error))
        return false;
    preview = ImportPreview();
    // Each distinct group path is listed once, with whether that full path already exists.
    QSet<QStringList> paths;
    for (const PackageModule &m : modules) {
        ImportItem item;
        item.module = m;
        if (!m.groupPath.isEmpty() && !paths.contains(m.groupPath)) {
            paths.insert(m.groupPath);
            preview.groups.append({m.groupPath, groups.find(m.groupPath) != 0});
        }
        const std::optional<ModuleState> here = readModuleState(dm, m.name);
        // A module not in the catalogue is new and is imported by default.
        if (!here) {
            item.status = ImportItem::New;
            item.choice = ImportItem::Add;
            preview.items.append(item);
            continue;
        }
        // This snapshot is what runImport checks before replacing the module, so a save made after
        // the preview stops the import.
        item.read = takeSnapshot(dm, here->name, here->configuration);
        item.changes = compareDocuments(here->configuration, m.definition, m.moduleType);
        // The texts differ, yet compareDocuments found no change, for example when only formatting
        // differs; the extra entry keeps the item from counting as the same.
        if (here->configuration != m.definition && item.changes.isEmpty())
            item.changes.append({ModuleChange::Changed, QStringLiteral("定义"), QStringLiteral("定义：只差排版")});
        const QStringList herePath = groups.path(here->groupId);
        if (here->title != m.title)
            item.changes.append({ModuleChange::Changed, QStringLiteral("中文名称"),
                                 QStringLiteral("中文名称：%1 → %2").arg(here->title, m.title)});
        if (here->moduleType != m.moduleType)
            item.changes.append({ModuleChange::Changed, QStringLiteral("类型"),
                                 QStringLiteral("类型：%1 → %2").arg(here->moduleType).arg(m.moduleType)});
        if (herePath != m.groupPath)
            item.changes.append({ModuleChange::Changed, QStringLiteral("栏目"),
                                 QStringLiteral("栏目：%1 → %2").arg(pathText(herePath), pathText(m.groupPath))});
        if (here->authType != m.authType)
            item.changes.append({ModuleChange::Changed, QStringLiteral("验证方式"),
                                 QStringLiteral("验证方式：%1 → %2")
                                     .arg(here->authType ? QStringLiteral("验证") : QStringLiteral("不验证"),
                                          m.authType ? QStringLiteral("验证") : QStringLiteral("不验证"))});
        item.status = item.changes.isEmpty() ? ImportItem::Same : ImportItem::Different;
        // Existing modules are skipped by default, whether the same or different, until a choice
        // is made.
        item.choice = ImportItem::Skip;
        preview.items.append(item);
    }
    return true;
}

void chooseForConflicts(ImportPreview &preview, ImportItem::Choice choice, const QString &suffix)
{
    for (ImportItem &item : preview.items) {
        // Only differing modules change; new and same ones keep their choice.
        if (item.status != ImportItem::Different)
            continue;
        item.choice = choice;
        // For example, with suffix "_2" module SL is renamed SL_2. Any other choice clears an
        // earlier new name.
        item.newName = choice == ImportItem::Rename ? item.module.name + suffix : QString();
    }
}

QString statusText(ImportItem::Status status)
{
    switch (status) {
    case ImportItem::New:
        return QStringLiteral("新增");
    case ImportItem::Same:
        return QStringLiteral("相同");
    case ImportItem::Different:
        return QStringLiteral("不同");
    }
    return QString();
}

QString choiceText(const ImportItem &item)
{
    switch (item.choice) {
    case ImportItem::Skip:
        return QStringLiteral("跳过");
    case ImportItem::Add:
        return QStringLiteral("导入");
    case ImportItem::Replace:
        return QStringLiteral("替换");
    case ImportItem::Rename:
        return QStringLiteral("改名为 ") + item.newName;
    }
    return QString();
}

QStringList previewLines(const ImportPreview &preview)
{
    QStringList lines;
    for (const ImportItem &item : preview.items) {
        // Each item gives one tab-separated line of status, name, title and choice, followed by
        // its changes indented by a tab; the group lines come after all items.
        lines << QStringList{statusText(item.status), item.module.name, item.module.title, choiceText(item)}.join(
            u'\t');
        for (const ModuleChange &c : item.changes)
            lines << u'\t' + c.line();
    }
    for (const ImportGroup &g : preview.groups)
        lines << QStringList{QStringLiteral("栏目"), g.path.join(u'/'),
                             g.exists ? QStringLiteral("已有") : QStringLiteral("新建")}
                     .join(u'\t');
    return lines;
}

bool runImport(TDMFrm *dm, const ImportPreview &preview, int *written, QString *error, bool *changed)
{
    if (written)
        *written = 0;
    if (changed)
        *changed = false;
    // Names are checked before anything is written.
    QSet<QString> taken;
    // Names of Add and Rename items must not be blank, a catalogue table's name, used twice in
    // this import or an existing module. The first conflict stops the import before anything is
    // written; Replace items are not checked here.
    for (const ImportItem &item : preview.items) {
        if (item.choice != ImportItem::Add && item.choice != ImportItem::Rename)
            continue;
        const QString name = item.choice == ImportItem::Rename ? item.newName : item.module.name;
        if (name.trimmed().isEmpty() || isCatalogueTableName(name) || taken.contains(name) || readModuleState(dm, name))
            return fail(error, QStringLiteral("模块名称 %1 已被占用").arg(name));
        taken.insert(name);
    }
    GroupTree groups;
    if (!groups.load(dm, error))
        return false;
    // Its result is not checked; the import goes on either way.
    ensureHistoryTable(dm);
    SqlComponent cmd(dm, QStringLiteral("importCMD"));
    SqlComponent idDS(dm, QStringLiteral("importGroupIdDS"));
    QString why;
    int count = 0;
    // Everything written below runs inside runInTransaction. The body returns false at the first
    // failure and leaves the reason in `why`.
    const bool ok = dm->runInTransaction([&] {
        for (const ImportItem &item : preview.items) {
            if (item.choice == ImportItem::Skip)
                continue;
            const PackageModule &m = item.module;
            // The group path, made where missing.
            int parent = 0;
            // Walks the path's prefixes. For example, with ["A","B"] where only A exists as 3,
            // parent becomes 3 and then a new group "B" is inserted under "3".
            for (qsizetype i = 0; i < m.groupPath.size(); ++i) {
                const int id = groups.find(m.groupPath.mid(0, i + 1));
                if (id) {
                    parent = id;
                    continue;
                }
                const std::optional<int> newId = newGroupId(&idDS);
                // Closed so the next newGroupId call can open the component again.
                idDS.close();
                if (!newId || !exec(cmd, sql::insertGroup,
                                    {{"a", *newId},
                                     {"b", QString::number(parent)},
                                     {"c", m.groupPath.at(i)},
                                     {"d", QStringLiteral("60000")},
                                     {"e", QString(QLatin1String(""))}})) {
                    why = cmd.lastError();
                    return false;
                }
                // Added to the tree so later modules with the same path reuse this group instead
                // of making another.
                groups.add(*newId, parent, m.groupPath.at(i));
                parent = *newId;
            }
            // A module without a path is written with a null group; otherwise the last group's id
            // is written as text.
            const QVariant group = m.groupPath.isEmpty() ? QVariant() : QVariant(QString::number(parent));
            // Only Replace reads the current state; Add and Rename always insert a new module.
            const std::optional<ModuleState> before =
                item.choice == ImportItem::Replace ? readModuleState(dm, m.name) : std::nullopt;
            ModuleState after{item.choice == ImportItem::Rename ? item.newName : m.name,
                              m.title,
                              m.authType,
                              m.moduleType,
                              group.toString(),
                              m.definition};
            // `read` has a name only when the preview found the module in the catalogue, so the
            // check runs only for modules that existed then.
            if (before && !item.read.name.isEmpty()) {
                // Someone saved the module after the preview showed what replacing it changes.
                if (const std::optional<ModuleChangedBy> c = definitionChangedSince(dm, item.read)) {
                    why = changedMessage(*c);
                    if (changed)
                        *changed = true;
                    return false;
                }
            }
            bool done = false;
            if (before) {
                // A replacement keeps the stored name.
                after.name = before->name;
                done = exec(cmd, sql::updateConfiguration, {{"config", m.definition}, {"name", before->name}}) &&
                       exec(cmd, sql::updateTitle, {{"a", m.title}, {"c", before->name}}) &&
                       exec(cmd, sql::updateGroup, {{"a", group}, {"b", before->name}}) &&
                       exec(cmd, sql::updateAuthType, {{"a", m.authType}, {"b", before->name}});
                // Only a switch between zero and non-zero authType touches the absoluteness rows:
                // 1→0 inserts one and 0→1 deletes it.
                if (done && (before->authType == 0) != (m.authType == 0))
                    done = exec(cmd, m.authType == 0 ? sql::insertAbsoluteness : sql::deleteAbsolutenessOnChange,
                                {{"a", before->name}});
            } else {
                done = exec(cmd, sql::insertModule,
                            {{"name", after.name},
                             {"Title", m.title},
                             {"AuthType", m.authType},
                             {"ModuleType", m.moduleType},
                             {"Configuration", m.definition},
                             {"SmallClassId", group}});
                if (done && m.authType == 0)
                    done = exec(cmd, sql::insertAbsoluteness, {{"a", after.name}});
            }
            if (!done) {
                why = cmd.lastError();
                return false;
            }
            // The history gets an empty `before` for inserted modules and the prior state for
            // replaced ones.
            recordChange(dm, text(historyAction::import), before, after);
            ++count;
        }
        return true;
    });
    // A change by someone else is reported with its own message, without the 导入失败 prefix.
    if (!ok && changed && *changed)
        return fail(error, why);
    if (!ok)
        return fail(error, why.isEmpty() ? QStringLiteral("导入失败") : QStringLiteral("导入失败：") + why);
    // `written` is set only when the whole import succeeded.
    if (written)
        *written = count;
    return true;
}

} // namespace quorel
