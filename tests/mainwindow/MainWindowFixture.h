#pragma once
// A fresh database and settings folder, the user's section named, and the main window unloaded
// again after each test.

#include "TestDatabase.h"
#include "data/program/Module1.h"
#include "mainwindow/frmMain.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { db->session.setPosicionFondo(QString()); }
    ~MainWindowTest() override {
        if (frmMain::isLoaded()) frmMain::unload();
    }

    QString setting(const char* key, const QString& def = QString()) const;
    void setSetting(const char* key, const QString& value) const;

    // Answers any modal dialog that opens (accepting it through its "CmdAceptar" button when it has
    // one), so that a routine that shows one cannot hang the test.
    void answerDialogs();

    std::unique_ptr<TestDatabase> db = std::make_unique<TestDatabase>();

private:
    std::unique_ptr<QTimer> m_answerer;
};
