#include "ui/bar_images.h"

#include <QPainter>
#include <QPixmap>
#include <functional>
#include <map>

#include "ui/command_ids.h"

namespace dolmaro::ui {

namespace {

constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;

// Colours of the 16-colour palette.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);
const QColor kOlive(128, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kDarkGreen(0, 128, 0);

void Page(QPainter& p, int x, int y, int w, int h) {
    p.setPen(kBlack);
    p.setBrush(kWhite);
    QPolygon outline;
    outline << QPoint(x, y) << QPoint(x + w - 4, y) << QPoint(x + w, y + 4) << QPoint(x + w, y + h) << QPoint(x, y + h);
    p.drawPolygon(outline);
    p.drawLine(x + w - 4, y, x + w - 4, y + 4);
    p.drawLine(x + w - 4, y + 4, x + w, y + 4);
}

void BlankPage(QPainter& p) { Page(p, 3, 1, 9, 12); }

void OpeningFolder(QPainter& p) {
    p.setPen(kBlack);
    p.setBrush(kOlive);
    p.drawPolygon(QPolygon({QPoint(0, 3), QPoint(4, 3), QPoint(5, 4), QPoint(11, 4), QPoint(11, 12), QPoint(0, 12)}));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygon({QPoint(2, 7), QPoint(15, 7), QPoint(12, 12), QPoint(0, 12)}));
    p.drawLine(11, 1, 14, 3);
    p.drawLine(14, 3, 14, 5);
}

void Diskette(QPainter& p) {
    p.setPen(kBlack);
    p.setBrush(kNavy);
    p.drawRect(1, 1, 13, 13);
    p.fillRect(4, 2, 8, 5, kWhite);
    p.fillRect(4, 9, 8, 5, kSilver);
    p.fillRect(6, 10, 2, 3, kNavy);
}

void Scissors(QPainter& p) {
    p.setPen(QPen(kBlack, 1));
    p.drawLine(4, 1, 9, 9);
    p.drawLine(11, 1, 6, 9);
    p.setPen(QPen(kNavy, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(2, 9, 4, 4);
    p.drawEllipse(9, 9, 4, 4);
}

void TwoPages(QPainter& p) {
    Page(p, 1, 1, 8, 9);
    Page(p, 6, 4, 8, 10);
}

void ClipboardWithPage(QPainter& p) {
    p.setPen(kBlack);
    p.setBrush(kOlive);
    p.drawRect(1, 2, 10, 12);
    p.setBrush(kSilver);
    p.drawRect(4, 1, 4, 2);
    Page(p, 6, 5, 8, 9);
}

void Printer(QPainter& p) {
    p.setPen(kBlack);
    Page(p, 4, 0, 7, 6);
    p.setBrush(kSilver);
    p.drawRect(1, 6, 13, 5);
    p.fillRect(3, 8, 2, 1, kDarkGreen);
    p.setBrush(kWhite);
    p.drawRect(3, 11, 9, 3);
}

// A yellow question mark with a black shadow.
void QuestionMark(QPainter& p) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(16);
    font.setWeight(QFont::Black);
    p.setFont(font);
    p.setPen(kBlack);
    p.drawText(QRect(1, 0, kImageWidth, kImageHeight), Qt::AlignCenter, QStringLiteral("?"));
    p.setPen(kYellow);
    p.drawText(QRect(0, -1, kImageWidth, kImageHeight), Qt::AlignCenter, QStringLiteral("?"));
}

void Triangle(QPainter& p, const QColor& colour, int right) {
    p.setPen(kBlack);
    p.setBrush(colour);
    p.drawPolygon(QPolygon({QPoint(3, 2), QPoint(right, 7), QPoint(3, 12)}));
}

void SingleMove(QPainter& p) {
    Triangle(p, kBlue, 10);
    p.fillRect(11, 2, 2, 11, kBlue);
}

void ContinuePlay(QPainter& p) { Triangle(p, kGreen, 13); }

void PausePlay(QPainter& p) {
    p.fillRect(4, 2, 3, 11, kRed);
    p.fillRect(9, 2, 3, 11, kRed);
}

void Letter(QPainter& p, const QString& letter) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kBlack);
    p.drawText(QRect(0, 0, kImageWidth, kImageHeight), Qt::AlignCenter, letter);
}

QIcon DrawnImage(const std::function<void(QPainter&)>& draw) {
    QPixmap image(kImageWidth, kImageHeight);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return QIcon(image);
}

QPixmap IconImage(int size) {
    QPixmap image(size, size);
    image.fill(kBlack);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double half = size / 2.0;
    const double inset = size / 16.0;
    const QColor colours[2][2] = {{kGreen, kRed}, {kRed, kGreen}};  // [row][column]
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            painter.setBrush(colours[row][column]);
            painter.drawEllipse(QRectF(column * half + inset, row * half + inset, half - 2 * inset, half - 2 * inset));
        }
    }
    return image;
}

}  // namespace

QIcon ToolbarImage(int commandId) {
    static const std::map<int, std::function<void(QPainter&)>> images = {
        {ID_FILE_NEW, BlankPage},
        {ID_FILE_OPEN, OpeningFolder},
        {ID_FILE_SAVE, Diskette},
        {ID_EDIT_CUT, Scissors},
        {ID_EDIT_COPY, TwoPages},
        {ID_EDIT_PASTE, ClipboardWithPage},
        {ID_FILE_PRINT, Printer},
        {ID_APP_ABOUT, QuestionMark},
        {ID_PLAY_SINGLE_MOVE, SingleMove},
        {ID_CONTINUE, ContinuePlay},
        {ID_PAUSE, PausePlay},
        {ID_START_TESTING, [](QPainter& p) { Letter(p, QStringLiteral("T")); }},
        {ID_RELOAD_POSITION, [](QPainter& p) { Letter(p, QStringLiteral("R")); }},
    };
    const auto found = images.find(commandId);
    return found == images.end() ? QIcon() : DrawnImage(found->second);
}

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(IconImage(size));
    return icon;
}

}  // namespace dolmaro::ui
