/*
 * Writes a Qt item model to an .xlsx file through libxlsxwriter, whose functions are looked up at
 * run time on the first write and kept for later ones. writeWorkbook checks that table first, then
 * reserves a temporary name beside the target. It writes the header row and every non-empty row,
 * sharing one cell format per background colour. It then closes the workbook and renames the
 * temporary file to the target. On each failure after the reservation the temporary file is
 * removed, and a message goes to error when one is given.
 */
#include "viewer/Workbook.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <type_traits>

namespace quorel {

namespace {

// libxlsxwriter and what it brings (minizip, libcrypto) load when the first workbook is written,
// not with the program: start-up does not wait for them.
struct XlsxWriter
{
    // Each pointer has the exact type of the libxlsxwriter function it stands for, so calls are
    // checked against xlsxwriter.h even though nothing links to the library.
    decltype(&::workbook_new) workbook_new = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::format_set_pattern) format_set_pattern = nullptr;
    decltype(&::format_set_bg_color) format_set_bg_color = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
    // Empty when the library and every symbol were found; otherwise the loader's message, which
    // writeWorkbook passes on.
    QString error;
};

const XlsxWriter &xlsxWriter()
{
    // A function-local static, so the load runs once on the first call. The table is kept for the
    // program's life, a failure included, and a failed load is not retried.
    static const XlsxWriter loaded = [] {
        XlsxWriter x;
        // Loads by base name plus the version from the header, so the library found matches the
        // declarations the pointer types come from.
        QLibrary lib(QStringLiteral("xlsxwriter"), QStringLiteral(LXW_SOVERSION));
        if (!lib.load()) {
            x.error = lib.errorString();
            return x;
        }
        bool all = true;
        // Casts each resolved address to its member's own pointer type; all stays true only while
        // every symbol resolves.
        auto resolve = [&](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lib.resolve(name));
            all = all && fn;
        };
        resolve(x.workbook_new, "workbook_new");
        resolve(x.workbook_add_worksheet, "workbook_add_worksheet");
        resolve(x.workbook_add_format, "workbook_add_format");
        resolve(x.workbook_close, "workbook_close");
        resolve(x.format_set_pattern, "format_set_pattern");
        resolve(x.format_set_bg_color, "format_set_bg_color");
        resolve(x.worksheet_set_column, "worksheet_set_column");
        resolve(x.worksheet_write_string, "worksheet_write_string");
        resolve(x.lxw_strerror, "lxw_strerror");
        if (!all)
            x.error = lib.errorString();
        return x;
    }();
    return loaded;
}

} // namespace

bool writeWorkbook(const QString &path, const QAbstractItemModel *model, const QList<int> &columnWidths, QString *error)
{
    const XlsxWriter &x = xlsxWriter();
    // A load failure stops every write with the same stored message.
    if (!x.error.isEmpty()) {
        if (error)
            *error = x.error;
        return false;
    }
    const QFileInfo target(path);
    QString tempPath;
    {
        // Reserves a unique name in the target's folder; libxlsxwriter then writes over it.
        QTemporaryFile reserve(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
        // Left on disk when the object goes out of scope, so the name stays taken. Closing the
        // scope also closes this handle before libxlsxwriter opens the path.
        reserve.setAutoRemove(false);
        if (!reserve.open()) {
            if (error)
                *error = reserve.errorString();
            return false;
        }
        tempPath = reserve.fileName();
    }
    // Converted to the local file-name encoding, because libxlsxwriter and std::rename both take
    // narrow paths.
    const QByteArray tempName = QFile::encodeName(tempPath);
    lxw_workbook *book = x.workbook_new(tempName.constData());
    if (!book) {
        QFile::remove(tempPath);
        if (error)
            *error = QStringLiteral("cannot create workbook");
        return false;
    }
    lxw_worksheet *sheet = x.workbook_add_worksheet(book, nullptr);

    QHash<QRgb, lxw_format *> formats;
    // Creates one format per distinct colour on first use and shares it with later cells of that
    // colour. A cell with no background role gets a null format, the library's default.
    auto formatFor = [&](const QVariant &background) -> lxw_format * {
        if (!background.isValid())
            return nullptr;
        const QColor c = background.value<QBrush>().color();
        lxw_format *&f = formats[c.rgb()];
        if (!f) {
            f = x.workbook_add_format(book);
            x.format_set_pattern(f, LXW_PATTERN_SOLID);
            // Drops the alpha byte: QRgb is 0xAARRGGBB and the library takes 0xRRGGBB, so
            // 0xFFC1FFC1 becomes 0xC1FFC1.
            x.format_set_bg_color(f, c.rgb() & 0xFFFFFF);
        }
        return f;
    };

    const int columns = model->columnCount();
    for (int c = 0; c < columns; ++c) {
        // Excel's width unit is about seven pixels of its default font.
        if (c < columnWidths.size())
            x.worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), columnWidths.at(c) / 7.0, nullptr);
        const QByteArray h = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toUtf8();
        x.worksheet_write_string(sheet, 0, lxw_col_t(c), h.constData(), nullptr);
    }
    // Row 0 holds the header, so data starts at row 1.
    lxw_row_t out = 1;
    for (int r = 0; r < model->rowCount(); ++r) {
        bool empty = true;
        // Stops at the first non-empty cell. A row empty in every column is skipped without using
        // a sheet row, so out can fall behind r.
        for (int c = 0; c < columns && empty; ++c)
            empty = model->index(r, c).data(Qt::DisplayRole).toString().isEmpty();
        if (empty)
            continue;
        for (int c = 0; c < columns; ++c) {
            const QModelIndex i = model->index(r, c);
            const QByteArray text = i.data(Qt::DisplayRole).toString().toUtf8();
            x.worksheet_write_string(sheet, out, lxw_col_t(c), text.constData(), formatFor(i.data(Qt::BackgroundRole)));
        }
        ++out;
    }

    // The workbook is assembled in memory and written to the file when it is closed.
    const lxw_error written = x.workbook_close(book);
    if (written != LXW_NO_ERROR) {
        QFile::remove(tempPath);
        if (error)
            *error = QString::fromUtf8(x.lxw_strerror(written));
        return false;
    }
    // The reserved name was private to us; the workbook gets a saved file's usual permissions.
    QFile::setPermissions(tempPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Moves the finished file to the target name; if that fails the temporary file is removed.
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(tempPath);
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace quorel
