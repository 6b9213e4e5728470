// lookcompare: compares two drawings of one dialog pixel by pixel, the whole client area and the part
// of each control class, and reports the share of pixels that differ. The controls come from a
// scripted session's transcript: the dump of the dialog (designhost's `dump`), whose lines give each
// control's class and bounds. A pixel belongs to the smallest control whose bounds hold it (a label
// on a panel is the label's), or to the form when none does.
//
//   lookcompare DIALOG TRANSCRIPT REFERENCE.png OTHER.png [--limit PERCENT] [--diff OUT.png]
//
// Exits 1 when the dialog's share exceeds the limit, 2 on bad input.
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct TControlBox {
    QString Name;
    QString Class;
    QRect Box; // in the form's client area
};

int Fail(const QString& Text) {
    std::fprintf(stderr, "lookcompare: %s\n", Text.toLocal8Bit().constData());
    return 2;
}

// The dump of Dialog in the transcript: the form's line ("NAME CLASS L,T,W,H client ...") and the
// controls' lines after it ("  NAME CLASS [in PARENT] L,T,W,H ..."), nested bounds made absolute
// through the parents named.
std::optional<std::vector<TControlBox>> ReadDump(const QString& Transcript, const QString& Dialog) {
    QFile File(Transcript);
    if (!File.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList Lines = QString::fromUtf8(File.readAll()).split(u'\n');
    std::vector<TControlBox> Boxes;
    QMap<QString, QPoint> Origins;
    bool InDump = false;
    for (const QString& Line : Lines) {
        if (!InDump) {
            InDump = Line.startsWith(Dialog + u' ') && Line.contains(QStringLiteral(" client "));
            continue;
        }
        if (!Line.startsWith(QStringLiteral("  ")))
            break;
        const QStringList Words = Line.trimmed().split(u' ');
        if (Words.size() < 3)
            continue;
        int At = 2;
        QPoint Origin;
        if (Words[At] == QStringLiteral("in") && At + 2 < Words.size()) {
            Origin = Origins.value(Words[At + 1]);
            At += 2;
        }
        const QStringList Numbers = Words[At].split(u',');
        if (Numbers.size() != 4)
            continue;
        const QRect Box(Origin.x() + Numbers[0].toInt(), Origin.y() + Numbers[1].toInt(), Numbers[2].toInt(),
                        Numbers[3].toInt());
        Boxes.push_back({Words[0], Words[1], Box});
        Origins.insert(Words[0], Box.topLeft());
    }
    if (!InDump)
        return std::nullopt;
    return Boxes;
}

struct TTally {
    long Differ = 0;
    long Total = 0;
    double Share() const {
        return Total ? 100.0 * static_cast<double>(Differ) / static_cast<double>(Total) : 0.0;
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    QStringList Args = App.arguments();
    Args.removeFirst();
    double Limit = 100.0;
    QString DiffFile;
    QStringList Positional;
    for (int I = 0; I < Args.size(); ++I) {
        if (Args[I] == QStringLiteral("--limit") && I + 1 < Args.size())
            Limit = Args[++I].toDouble();
        else if (Args[I] == QStringLiteral("--diff") && I + 1 < Args.size())
            DiffFile = Args[++I];
        else
            Positional << Args[I];
    }
    if (Positional.size() != 4)
        return Fail(QStringLiteral("usage: lookcompare DIALOG TRANSCRIPT REFERENCE.png OTHER.png "
                                   "[--limit PERCENT] [--diff OUT.png]"));
    const QString Dialog = Positional[0];
    const std::optional<std::vector<TControlBox>> Boxes = ReadDump(Positional[1], Dialog);
    if (!Boxes)
        return Fail(QStringLiteral("%1 holds no dump of %2").arg(Positional[1], Dialog));
    const QImage Reference = QImage(Positional[2]).convertToFormat(QImage::Format_RGB32);
    const QImage Other = QImage(Positional[3]).convertToFormat(QImage::Format_RGB32);
    if (Reference.isNull() || Other.isNull())
        return Fail(QStringLiteral("cannot read %1").arg(Reference.isNull() ? Positional[2] : Positional[3]));
    if (Reference.size() != Other.size())
        return Fail(QStringLiteral("%1 is %2x%3, %4 is %5x%6")
                        .arg(Positional[2])
                        .arg(Reference.width())
                        .arg(Reference.height())
                        .arg(Positional[3])
                        .arg(Other.width())
                        .arg(Other.height()));
    QImage Diff(Reference.size(), QImage::Format_RGB32);
    TTally All;
    QMap<QString, TTally> ByClass;
    for (int Y = 0; Y < Reference.height(); ++Y) {
        const auto* A = reinterpret_cast<const QRgb*>(Reference.constScanLine(Y));
        const auto* B = reinterpret_cast<const QRgb*>(Other.constScanLine(Y));
        auto* D = reinterpret_cast<QRgb*>(Diff.scanLine(Y));
        for (int X = 0; X < Reference.width(); ++X) {
            const TControlBox* Owner = nullptr;
            for (const TControlBox& Box : *Boxes)
                if (Box.Box.contains(X, Y) &&
                    (!Owner || Box.Box.width() * Box.Box.height() < Owner->Box.width() * Owner->Box.height()))
                    Owner = &Box;
            const bool Differs = (A[X] & 0xFFFFFF) != (B[X] & 0xFFFFFF);
            TTally& Class = ByClass[Owner ? Owner->Class : QStringLiteral("(form)")];
            ++Class.Total;
            ++All.Total;
            if (Differs) {
                ++Class.Differ;
                ++All.Differ;
            }
            // The difference picture: the reference faded, differing pixels in red.
            const QColor Faded = QColor::fromRgb(A[X]).lighter(160);
            D[X] = Differs ? qRgb(255, 0, 0) : Faded.rgb();
        }
    }
    QTextStream Out(stdout);
    Out << Dialog << ": " << All.Differ << " of " << All.Total << " pixels differ ("
        << QString::number(All.Share(), 'f', 2) << "%)\n";
    for (auto It = ByClass.cbegin(); It != ByClass.cend(); ++It)
        Out << "  " << It.key() << ": " << It->Differ << " of " << It->Total << " ("
            << QString::number(It->Share(), 'f', 2) << "%)\n";
    Out.flush();
    if (!DiffFile.isEmpty() && !Diff.save(DiffFile, "png"))
        return Fail(QStringLiteral("cannot write %1").arg(DiffFile));
    if (All.Share() > Limit) {
        std::fprintf(stderr,
                     "lookcompare: %s differs in %.2f%% of its pixels, more than the limit of %.2f%%\n",
                     Dialog.toLocal8Bit().constData(), All.Share(), Limit);
        return 1;
    }
    return 0;
}
