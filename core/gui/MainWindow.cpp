#include "MainWindow.h"

#include "core/Session.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

MainWindow::MainWindow(Session &session, QWidget *parent) : QMainWindow(parent), m_session(session)
{
    setObjectName(QStringLiteral("frmMD"));
    setWindowTitle(QStringLiteral("School Management System"));
    auto *area = new QMdiArea(this);
    area->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(area);

    QMenu *main = menuBar()->addMenu(QStringLiteral("&Main"));
    QAction *exit = main->addAction(QStringLiteral("E&xit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, qApp, &QApplication::quit);

    statusBar()->addWidget(new QLabel(QStringLiteral("%1   |   %2   |   Session %3")
                                          .arg(m_session.db().url().toString(),
                                               m_session.ServerVersionTag, m_session.CurSession)));
    resize(1200, 800);
}
