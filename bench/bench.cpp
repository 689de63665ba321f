// quorel-bench: the work that grows with the data, each figure a ratio to a lower bound measured
// in the same run on the same machine.
#include "Pinyin.h"
#include "textcodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

using namespace quorel;

namespace {

double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, double(t.nsecsElapsed()));
    }
    return best;
}

QString mixedText(qsizetype bytes)
{
    static const QString pieces[] = {QStringLiteral("出差申请"),    QStringLiteral("会计"),
                                     QStringLiteral("Report2026 "), QStringLiteral("银行转账"),
                                     QStringLiteral("（备注）"),    QStringLiteral("重庆分行"),
                                     QStringLiteral("abc_123 "),    QStringLiteral("调动审批流程")};
    QRandomGenerator rng(42);
    QString text;
    while (toGbk(text).size() < bytes)
        text += pieces[rng.bounded(8)];
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString text = mixedText(1 << 20);
    QByteArray gbk;
    const double encode = bestOf(5, [&] { gbk = toGbk(text); });

    PhraseList empty;
    QByteArray out;
    const double plain = bestOf(5, [&] { out = PinyinInitials(gbk, empty); });

    PhraseList big;
    QRandomGenerator rng(7);
    const QString chars = QStringLiteral("重庆银行会计出差长调动处朝给还都乐参降省解便难强种转结累号划数率行");
    for (int i = 0; i < 10000; ++i) {
        QString phrase;
        const int n = 2 + rng.bounded(3);
        for (int k = 0; k < n; ++k)
            phrase += chars.at(rng.bounded(chars.size()));
        big.append(phrase, QStringLiteral("a b c d"));
    }
    const double phrases = bestOf(5, [&] { out = PinyinInitials(gbk, big); });

    std::printf("pinyin over %lld KiB of mixed text (lower bound: encoding it to GBK, %.2f ms)\n",
                static_cast<long long>(gbk.size() / 1024), encode / 1e6);
    std::printf("  no phrase list        %.2f ms  ratio %.2f\n", plain / 1e6, plain / encode);
    std::printf("  10,000 phrases        %.2f ms  ratio %.2f\n", phrases / 1e6, phrases / encode);
    return 0;
}
