#pragma once

#include <QMainWindow>

// The main window. Shows it (creating it when needed) and records it in app().MainWindow.
void ShowMainWindow();

class frmMainMdi : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMainMdi(QWidget* parent = nullptr);
};
