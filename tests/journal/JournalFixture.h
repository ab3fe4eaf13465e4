#pragma once
// The program-wide names the journal window reads (the main currency in euros, no alternative one,
// the year 2024, a window-state section of its own), a database for the test, and the journal
// window let go after each test.

#include "TestDatabase.h"
#include "data/program/Module1.h"
#include "journal/FrmApuntes.h"
#include "widgets/Mod_Movi.h"

#include <gtest/gtest.h>

class JournalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db.session.euros().setUsarMonedaAlternativa(false).setEjercicioActivo(2024).setSeccionEstado("PRUEBA\\Estado");
        Mod_Movi::SetBeepHandler([] {});
    }
    void TearDown() override {
        FrmApuntes::unload();
        Mod_Movi::SetBeepHandler({});
    }

    TestDatabase db;
};
