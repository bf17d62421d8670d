#pragma once

#include <QMainWindow>

class Session;

// The program's main window: a workspace that holds every form as a child window.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(Session &session, QWidget *parent = nullptr);

private:
    Session &m_session;
};
