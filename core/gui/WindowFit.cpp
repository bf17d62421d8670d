#include "WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowFit {

namespace {
// Room for the frame the window manager adds around the window (title bar, borders).
const QSize FrameAllowance(16, 48);
} // namespace

void fitOnScreen(QWidget *window, QSize wanted, const QWidget *anchor)
{
    QScreen *screen = anchor ? anchor->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QSize size = wanted.boundedTo(free.size() - FrameAllowance)
                           .expandedTo(window->minimumSize().boundedTo(free.size()));
    window->resize(size);

    QRect placed(QPoint(0, 0), size + FrameAllowance);
    placed.moveCenter(anchor ? anchor->frameGeometry().center() : free.center());
    // keep the whole frame on the screen
    placed.moveLeft(qBound(free.left(), placed.left(), free.right() - placed.width() + 1));
    placed.moveTop(qBound(free.top(), placed.top(), free.bottom() - placed.height() + 1));
    window->move(placed.topLeft());
}

} // namespace WindowFit
