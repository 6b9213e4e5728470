#include "QtFonts.h"

#include "QtLook.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Cr::QtBackend {

namespace {

// One size of a bitmap face: its pixels per em (Qt's pixel size for it) and the ascent of its
// lines, which for the platform's dialog font is also its character height (the internal leading
// equals the descent at every size).
struct TStrike {
    int Ppem;
    int Ascent;
    int Descent;
    int Cell() const { return Ascent + Descent; }
};

struct TBitmapFace {
    QString Family;
    std::vector<TStrike> Strikes; // in the file's order
};

quint32 ReadBig32(const QByteArray& Data, qsizetype At) {
    const auto* P = reinterpret_cast<const unsigned char*>(Data.constData() + At);
    return quint32(P[0]) << 24 | quint32(P[1]) << 16 | quint32(P[2]) << 8 | quint32(P[3]);
}

constexpr qsizetype StrikeRecordSize = 48;

// The strike table of a bitmap-only TrueType face (the "EBLC" table): where its records start and
// what each says. Nothing for data that is no such face or that is cut short.
struct TStrikeTable {
    qsizetype Records = 0;
    std::vector<TStrike> Strikes;
};

TStrikeTable ReadStrikeTable(const QByteArray& Data) {
    TStrikeTable Table;
    if (Data.size() < 12)
        return Table;
    const auto* Bytes = reinterpret_cast<const unsigned char*>(Data.constData());
    const qsizetype Tables = qsizetype(Bytes[4]) << 8 | Bytes[5];
    if (12 + Tables * 16 > Data.size())
        return Table;
    for (qsizetype I = 0; I < Tables; ++I) {
        const qsizetype Entry = 12 + I * 16;
        if (std::memcmp(Data.constData() + Entry, "EBLC", 4) != 0)
            continue;
        const qsizetype Offset = ReadBig32(Data, Entry + 8);
        if (Offset < 0 || Offset + 8 > Data.size())
            return Table;
        const qsizetype Count = ReadBig32(Data, Offset + 4);
        if (Count <= 0 || Count > (Data.size() - Offset - 8) / StrikeRecordSize)
            return Table;
        Table.Records = Offset + 8;
        for (qsizetype S = 0; S < Count; ++S) {
            const qsizetype Record = Table.Records + S * StrikeRecordSize;
            // The horizontal line metrics follow four 32-bit fields; the sizes end the record.
            const int Ascent = static_cast<signed char>(Bytes[Record + 16]);
            const int Descent = -static_cast<signed char>(Bytes[Record + 17]);
            const int Ppem = Bytes[Record + 45];
            if (Ppem > 0 && Ascent > 0 && Descent >= 0)
                Table.Strikes.push_back({Ppem, Ascent, Descent});
        }
        if (Table.Strikes.size() != static_cast<std::size_t>(Count))
            Table.Strikes.clear();
        return Table;
    }
    return Table;
}

// Qt's font database takes a bitmap face's first size for the only one it has. So the face is
// loaded once for each of its sizes, each time with that size's record moved to the front: the
// database then knows every size under the one family, and the glyphs come from the size asked for.
std::vector<TBitmapFace> LoadFaces() {
    std::vector<TBitmapFace> Faces;
    for (const char* Name : BitmapFaceFiles) {
        QFile File(QString::fromLocal8Bit(Name));
        if (!File.open(QIODevice::ReadOnly))
            continue;
        const QByteArray Data = File.readAll();
        const TStrikeTable Table = ReadStrikeTable(Data);
        if (Table.Strikes.empty())
            continue;
        TBitmapFace Face;
        for (std::size_t S = 0; S < Table.Strikes.size(); ++S) {
            QByteArray Copy = Data;
            char* Records = Copy.data() + Table.Records;
            std::swap_ranges(Records, Records + StrikeRecordSize, Records + S * StrikeRecordSize);
            const int Id = QFontDatabase::addApplicationFontFromData(Copy);
            const QStringList Families = QFontDatabase::applicationFontFamilies(Id);
            if (Id < 0 || Families.isEmpty() || (!Face.Family.isEmpty() && Families.front() != Face.Family))
                continue;
            Face.Family = Families.front();
            Face.Strikes.push_back(Table.Strikes[S]);
        }
        if (!Face.Family.isEmpty())
            Faces.push_back(std::move(Face));
    }
    return Faces;
}

const std::vector<TBitmapFace>& BitmapFaces() {
    static const std::vector<TBitmapFace> Faces = LoadFaces();
    return Faces;
}

const TBitmapFace* FindBitmapFace(const QString& Family) {
    for (const TBitmapFace& Face : BitmapFaces())
        if (Face.Family.compare(Family, ::Qt::CaseInsensitive) == 0)
            return &Face;
    return nullptr;
}

const TStrike& StrikeFor(const TBitmapFace& Face, Integer Height) {
    const bool CharacterHeight = Height <= 0;
    const int Wanted = Height == 0 ? 11 : Height < 0 ? -Height : Height;
    auto SizeOf = [&](const TStrike& S) { return CharacterHeight ? S.Ascent : S.Cell(); };
    const TStrike* Best = nullptr;
    const TStrike* Smallest = &Face.Strikes.front();
    for (const TStrike& S : Face.Strikes) {
        if (SizeOf(S) <= Wanted && (!Best || SizeOf(S) > SizeOf(*Best)))
            Best = &S;
        if (SizeOf(S) < SizeOf(*Smallest))
            Smallest = &S;
    }
    return Best ? *Best : *Smallest;
}

QString FindFontFamily(const QString& Name) {
    if (const TBitmapFace* Face = FindBitmapFace(Name))
        return Face->Family;
    const QStringList Installed = QFontDatabase::families();
    if (Installed.contains(Name, ::Qt::CaseInsensitive))
        return Name;
    // Narrow sans-serif faces first: their advance widths come closest to the bitmap font the
    // platform's dialogs were measured with.
    for (const char* Candidate :
         {"DejaVu Sans Condensed", "Liberation Sans Narrow", "Arial Narrow", "Noto Sans", "DejaVu Sans"}) {
        if (Installed.contains(QLatin1String(Candidate), ::Qt::CaseInsensitive))
            return QLatin1String(Candidate);
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

const QStringList& LoadBitmapFaces() {
    static const QStringList Families = [] {
        QStringList Names;
        for (const TBitmapFace& Face : BitmapFaces())
            Names << Face.Family;
        return Names;
    }();
    return Families;
}

QString ResolveFontFamily(const QString& Name) {
    // Asking the font database is slow and painting asks for every label, so answers are kept.
    static QHash<QString, QString> Known;
    auto It = Known.constFind(Name);
    if (It == Known.constEnd())
        It = Known.insert(Name, FindFontFamily(Name));
    return *It;
}

QFont ToQFont(const TFont& Font) {
    const QString Family = ResolveFontFamily(ToQString(Font.Name()));
    QFont Result(Family);
    // The platform's dialog font is a bitmap font: crisp one-colour text, never smoothed.
    Result.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    const TFontStyles Style = Font.Style();
    Result.setBold(Style.Contains(TFontStyle::fsBold));
    Result.setItalic(Style.Contains(TFontStyle::fsItalic));
    Result.setUnderline(Style.Contains(TFontStyle::fsUnderline));
    Result.setStrikeOut(Style.Contains(TFontStyle::fsStrikeOut));
    const Integer Height = Font.Height();
    if (const TBitmapFace* Face = FindBitmapFace(Family)) {
        Result.setPixelSize(StrikeFor(*Face, Height).Ppem);
        if (Result.bold())
            Result.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    } else if (Height < 0) {
        Result.setPixelSize(-Height);
    } else if (Height > 0) {
        // A cell height: scale the character height so that ascent plus descent come to Height.
        Result.setPixelSize(Height);
        const int Cell = QFontMetrics(Result).height();
        if (Cell > Height)
            Result.setPixelSize(std::max(1, Height * Height / Cell));
    } else {
        Result.setPixelSize(11);
    }
    return Result;
}

bool SynthesisedBold(const QFont& Font) {
    return Font.bold() && FindBitmapFace(Font.family()) != nullptr;
}

void DrawText(QPainter& P, const QRect& R, int Flags, const QString& Text) {
    // The platform underlines a bitmap face's one line of text on the row right below its baseline,
    // through the descenders; Qt draws the line a row lower. That line is drawn here instead.
    const QFont Font = P.font();
    const bool OwnUnderline = Font.underline() && FindBitmapFace(Font.family()) && !Text.contains(u'\n') &&
                              (!(Flags & ::Qt::TextWordWrap) ||
                               QFontMetrics(Font).horizontalAdvance(Text) <= R.width());
    if (OwnUnderline) {
        QFont Plain = Font;
        Plain.setUnderline(false);
        P.setFont(Plain);
    }
    P.drawText(R, Flags, Text);
    if (SynthesisedBold(P.font()))
        P.drawText(R.translated(1, 0), Flags, Text);
    if (OwnUnderline) {
        const QRect Box = P.boundingRect(R, Flags, Text);
        const int Row = Box.top() + QFontMetrics(P.font()).ascent();
        P.fillRect(QRect(Box.left(), Row, Box.width(), 1), P.pen().color());
        P.setFont(Font);
    }
}

} // namespace Cr::QtBackend
