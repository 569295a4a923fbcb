#pragma once

#include "../frame/FrameFixture.h"

#include "gui/Application.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>

// The embedded database with a few carriers and vehicles of our own, the
// errors that reached the library's exception event, and a way to act on a
// modal dialog while its exec() runs.
class LookupFixture : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        run("insert into velor_ven.entidade (id_entidade, nome, fantasia) values"
            " (1, 'Rodoviário Alfa Ltda', 'Alfa'), (2, 'Transportes Beta S.A.', 'Beta'),"
            " (3, 'Gama Cargas', 'Gama'), (4, 'Delta Logística', 'Delta')");
        run("insert into velor_ven.transportadora (sequencial_transportadora, id_entidade, razao_social) values"
            " (10, 1, 'Rodoviário Alfa Ltda'), (20, 2, 'Transportes Beta S.A.'),"
            " (30, 3, 'Gama Cargas'), (110, 4, 'Delta Logística')");
        // Vehicles whose ROWID is not their code, so that a test tells them apart.
        run("create table velor_fro.veiculo_teste (codigo integer, placa varchar2(8), descricao varchar2(60))");
        run("insert into velor_fro.veiculo_teste (rowid, codigo, placa, descricao) values"
            " (501, 7, 'ABC1D23', 'Caminhão baú'), (502, 8, 'XYZ9K87', 'Carreta frigorífica'),"
            " (503, 9, 'ABD4E56', 'Furgão')");
        gui::LibraryApplication::instance().setOnException(
            [this](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    void TearDown() override
    {
        gui::LibraryApplication::instance().setOnException({});
        FrameFixture::TearDown();
    }

    // Runs `act` once the next modal loop of `dialog` runs. A dialog that
    // `act` leaves open is closed unconfirmed, so a failing case cannot hang.
    static void whenShown(QDialog& dialog, std::function<void()> act)
    {
        QTimer::singleShot(0, &dialog, [&dialog, act] {
            act();
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dialog.reject();
            }
        });
    }

    // Saves a picture of `w` to VELOR_TEST_OUT under `name`.
    static void savePicture(QWidget& w, const QString& name)
    {
        const QString path = qEnvironmentVariable("VELOR_TEST_OUT") + u'/' + name;
        EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
    }

    QStringList errors;
};

// The carrier list of the shipped-loads consultation.
inline const QString kCarrierList = QStringLiteral(
    "select T.Sequencial_Transportadora \"Código\", substr(V.Fantasia, 1, 50) \"Nome Fantasia\","
    " T.Razao_Social \"Razão Social\" from VELOR_VEN.Transportadora T, velor_ven.v_entidade v"
    " where T.id_entidade = v.id_entidade");
