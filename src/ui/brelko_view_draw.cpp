// The view's drawing.  The view draws into its own window-sized image, the
// surface, with exactly the coordinates, colours and order of the original
// display, and the paint event only copies the surface to the screen.  A full
// repaint (OnDraw) clears the surface to the window colour and draws
// everything; every other operation draws over what is there, so a disc is
// erased by painting it white and counters carry trailing blanks that cover
// their earlier, longer text.  Nothing else ever erases the surface.
#include <QPainter>

#include "common/text_format.h"
#include "ui/brelko_view.h"

namespace dolmaro::ui {

namespace {

QString SquareText(int column, int row) { return QString(QChar('A' + column)) + QChar('1' + row); }

}  // namespace

void CbrelkoView::PreparePainter(QPainter& painter) const {
    painter.setFont(font_);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void CbrelkoView::DrawOnSurface(const std::function<void(QPainter&)>& draw) {
    QPainter painter(&surface_);
    PreparePainter(painter);
    draw(painter);
    painter.end();
    update();
}

// The surface follows the view's size; a new surface is drawn in full, as a
// window is painted anew when it grows or shrinks.
void CbrelkoView::ResizeSurface(QSize size) {
    if (size.isEmpty() || size == surface_.size()) return;
    surface_ = QImage(size, QImage::Format_RGB32);
    OnDraw();
}

void CbrelkoView::RepaintAll() {
    OnDraw();
    repaint();
}

void CbrelkoView::OnDraw() {
    ++fullRepaintCount_;
    QPainter painter(&surface_);
    PreparePainter(painter);
    painter.fillRect(surface_.rect(), windowColour_);

    // The grid: nine lines each way, one pixel wide, the end point left out.
    for (int i = 0; i <= 8; ++i) {
        painter.fillRect(QRect(boardLeft, boardTop + i * cellHeight, boardWidth, 1), Qt::black);
        painter.fillRect(QRect(boardLeft + i * cellWidth, boardTop, 1, boardHeight), Qt::black);
    }
    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    for (int i = 0; i < 8; ++i) {
        DrawText(painter, boardLeft + labelOffsetX + i * cellWidth - 10, boardTop - 20, QString(QChar('A' + i)), red);
        DrawText(painter, boardLeft - 15, boardTop + labelOffsetY + i * cellHeight - 10, QString(QChar('1' + i)), red);
    }
    DrawText(painter, panelOriginX + 83, panelOriginY, QStringLiteral("RED:"), red);
    DrawText(painter, panelOriginX + 125, panelOriginY, QString::fromStdString(referee_.players[0].name), Qt::black);
    DrawText(painter, panelOriginX + 65, panelOriginY + 20, QStringLiteral("GREEN:"), green);
    DrawText(painter, panelOriginX + 125, panelOriginY + 20, QString::fromStdString(referee_.players[1].name),
             Qt::black);

    PaintBoard(painter);
    DrawSidePanel(painter);
    DrawEvalTexts(painter, false);
    painter.end();
    update();
}

void CbrelkoView::PaintBoard(QPainter& painter) {
    MatchState& match = referee_.match;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const Colour cell = match.board[SquareIndex(column, row)];
            if (cell != EMPTY) DrawDisc(painter, column, row, cell);
        }
    }
    UpdateShownBoard(match);
}

void CbrelkoView::RedrawChangedSquares() {
    DrawOnSurface([this](QPainter& painter) {
        MatchState& match = referee_.match;
        for (int index = 0; index < 64; ++index) {
            if (match.board[index] != match.shownBoard[index])
                DrawDisc(painter, index % 8, index / 8, match.board[index]);
        }
        UpdateShownBoard(match);
        DrawSidePanel(painter);
    });
}

void CbrelkoView::DrawSidePanel(QPainter& painter) {
    const MatchState& match = referee_.match;
    const QColor grey(100, 100, 100);
    DrawText(painter, panelOriginX + 15, panelOriginY,
             QString::fromStdString(FormatText("[%d]  ", CountDiscs(match.board, RED))), grey);
    DrawText(painter, panelOriginX + 15, panelOriginY + 20,
             QString::fromStdString(FormatText("[%d]   ", CountDiscs(match.board, GREEN))), grey);
    DrawText(painter, panelOriginX + 20, panelOriginY + 45,
             QString::fromStdString(FormatText("Round nr.: %d of %d    ", match.roundCounter, match.roundsPerMatch)),
             Qt::black);
    if (referee_.league.running) {
        DrawText(painter, panelOriginX + 20, panelOriginY + 60,
                 QString::fromStdString(referee_.league.MatchNumberText()), Qt::black);
    }
    // The side-to-move marker: black beside the side to move, white (erased)
    // beside the other.
    DrawText(painter, panelOriginX, panelOriginY, QStringLiteral("o"), match.sideToMove == RED ? Qt::black : Qt::white);
    DrawText(painter, panelOriginX, panelOriginY + 20, QStringLiteral("o"),
             match.sideToMove == GREEN ? Qt::black : Qt::white);
    DrawText(painter, movesOriginX, movesOriginY, QStringLiteral("Moves"), Qt::black);

    // Two moves a line, RED's left and GREEN's reply 25 pixels to its right;
    // a GREEN move after a GREEN move starts a line of its own.  From the
    // 31st move on a second column stands 55 pixels to the right.
    int x = 0;
    int y = 0;
    Colour previousMover = match.startSide;
    for (std::size_t k = 0; k < match.moveHistory.size(); ++k) {
        const MoveRecord& record = match.moveHistory[k];
        int shift = 0;
        if (record.colour == RED) {
            y += 15;
        } else {
            shift = 25;
            if (previousMover == GREEN) y += 15;
        }
        previousMover = record.colour;
        DrawText(painter, movesOriginX + x + shift, movesOriginY + y, SquareText(record.column, record.row),
                 discColours_[ColourSlot(record.colour)]);
        if (k == 29) {
            x += 55;
            y = 15;
        }
    }
}

void CbrelkoView::DrawEvalTexts(bool newestOnly) {
    DrawOnSurface([this, newestOnly](QPainter& painter) { DrawEvalTexts(painter, newestOnly); });
}

// Evaluation lines stand at x 500, 13 pixels apart; the newest line alone is
// drawn where the full drawing puts it.
void CbrelkoView::DrawEvalTexts(QPainter& painter, bool newestOnly) {
    const MatchState& match = referee_.match;
    if (match.noEvalText) return;
    const int n = static_cast<int>(match.evalTexts.size());
    if (newestOnly) {
        if (n > 0) DrawText(painter, 500, 72 + 13 * n, QString::fromStdString(match.evalTexts.back()), Qt::black);
        return;
    }
    for (int i = 0; i < n; ++i) {
        DrawText(painter, 500, 85 + 13 * i, QString::fromStdString(match.evalTexts[static_cast<std::size_t>(i)]),
                 Qt::black);
    }
}

void CbrelkoView::DrawDisc(QPainter& painter, int column, int row, Colour colour) {
    DrawEllipse(painter, column, row, cellWidth / 6, cellHeight / 6, colour);
}

void CbrelkoView::DrawLegalMark(QPainter& painter, int column, int row, Colour colour) {
    DrawEllipse(painter, column, row, static_cast<int>(cellWidth * 0.4), static_cast<int>(cellHeight * 0.4), colour);
}

void CbrelkoView::DrawHoverMark(QPainter& painter, int column, int row, Colour colour) {
    DrawEllipse(painter, column, row, cellWidth / 3, cellHeight / 3, colour);
}

// An ellipse inset into the square: its pixels run from left + insetX to
// right - insetX - 2 (and likewise down), the bounding box of an ellipse
// whose exclusive corner is (right - insetX - 1, bottom - insetY - 1).  The
// outline is black for a disc and white for EMPTY, which so erases a disc of
// the same or a smaller size.
void CbrelkoView::DrawEllipse(QPainter& painter, int column, int row, int insetX, int insetY, Colour colour) {
    const int left = boardLeft + column * cellWidth;
    const int top = boardTop + row * cellHeight;
    const int x0 = left + insetX;
    const int y0 = top + insetY;
    const int x1 = left + cellWidth - insetX - 1;  // exclusive
    const int y1 = top + cellHeight - insetY - 1;
    painter.setPen(discPens_[colour == EMPTY ? 0 : 1]);
    painter.setBrush(discBrushes_[ColourSlot(colour)]);
    painter.drawEllipse(QRectF(x0, y0, x1 - x0 - 1, y1 - y0 - 1));
}

// Text with its top-left corner at (x, y) on an opaque white background.
void CbrelkoView::DrawText(QPainter& painter, int x, int y, const QString& text, const QColor& colour) {
    if (text.isEmpty()) return;
    const QFontMetrics metrics(font_);
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    painter.fillRect(box, Qt::white);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
}

void CbrelkoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, surface_);
}

}  // namespace dolmaro::ui
