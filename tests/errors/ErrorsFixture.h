#pragma once

#include "../frame/FrameFixture.h"

#include "db/engine/DatabaseError.h"
#include "gui/Application.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

// The embedded database as "Data_Base", with a helper that runs the online
// accounting posting (which always fails with CTB_ONLINE after queueing its
// reasons) and a driver for the modal dialogs the code under test opens.
class ErrorsFixture : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        run("insert into velor_fis.empresa (codigo_empresa, razao_social) values (7, 'Frigorífico Serra Azul Ltda')");
    }

    // The error of a posting for company `empresa` (no such company adds a reason).
    db::DatabaseError contabilizar(int empresa)
    {
        db::Query q;
        q.sql().add("BEGIN VELOR_FIS.PKG_CONTABILIZACAO.CONTABILIZAR(:e, :d, :esp, :doc, :ch); END;");
        q.paramByName("e").setAsFloat(empresa);
        q.paramByName("d").setAsDateTime(46006);
        q.paramByName("esp").setAsString("NFS");
        q.paramByName("doc").setAsString("000123");
        q.paramByName("ch").setAsFloat(55);
        try {
            q.execSQL();
        } catch (const db::DatabaseError& e) {
            return e;
        }
        ADD_FAILURE() << "the posting did not fail";
        return db::DatabaseError("none");
    }

    int rows(const QString& table)
    {
        db::Query q;
        q.sql().add("select count(*) n from " + table);
        q.open();
        return int(q.field(0).asInteger());
    }

    // Runs `action` on each modal dialog that opens while `body` runs; a
    // dialog left open after it is closed so that a failing test cannot hang.
    void onModal(const std::function<void(QWidget*)>& action, const std::function<void()>& body)
    {
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || handled.contains(modal))
                return;
            handled << modal;
            ++modals;
            action(modal);
        });
        timer.start();
        QTimer guardTimer;
        guardTimer.setSingleShot(true);
        QObject::connect(&guardTimer, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->done(QDialog::Rejected);
        });
        guardTimer.start(5000);
        body();
    }

    static QString out(const QString& name) { return QDir(qEnvironmentVariable("VELOR_TEST_OUT")).filePath(name); }

    QList<QWidget*> handled;
    int modals = 0;
};
