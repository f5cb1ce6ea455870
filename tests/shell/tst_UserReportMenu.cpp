// The menu of the general report's stored settings, read from DlgSettings on both engines:
// levels, folders kept even when empty, a user restricted to some settings, orphans and other
// users' private settings left out.
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "UserReportMenu.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace {

// Pre-order names, one dot per depth, folders with "/".
QString userMenuShape(const std::vector<TUserReportNode>& nodes)
{
    QStringList parts;
    // A std::function, because a lambda held by auto could not name itself for the recursion. A
    // setting Tief in Unterordner in Ordner A gives "Ordner A/,.Unterordner/,..Tief".
    std::function<void(const std::vector<TUserReportNode>&, int)> walk = [&](const std::vector<TUserReportNode>& list,
                                                                            int depth) {
        for (const TUserReportNode& n : list) {
            parts << QString(depth, u'.') + n.Name + (n.IsFolder ? QStringLiteral("/") : QString());
            walk(n.Children, depth + 1);
        }
    };
    walk(nodes, 0);
    return parts.join(u',');
}

}  // namespace

// initTestCase() stores one set of rows, and each data row of shapes() reads it as a different
// user or with a different filter. m_ids maps a setting's name to the ID the database gave it,
// which is not its IdDlg.
class TstUserReportMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_fixture);
        const QSqlDatabase db = m_fixture.db();
        for (const QString& sql : m_fixture.dialect().createTableStatements(*FindTableDef(u"DlgSettings"), false))
            ExecSql(db, sql);
        // name, IdDlg, Vorg, folder, level, user
        row("DlgReportBenutzer", "Ordner A", 1, 0, true, 0, "");
        row("DlgReportBenutzer", "Leer", 2, 0, true, 0, "");
        // Vorg names the IdDlg of the parent, 0 for the top level: Monat (Vorg 1) belongs to
        // Ordner A, Tief (Vorg 8) to Unterordner. Only settings whose ID a test looks up later go
        // into m_ids.
        m_ids["Standard"] = row("DlgReportBenutzer", "Standard", 3, 0, false, 0, "");
        // The dialog's name is in capitals on purpose of the comparison: the setting is still
        // expected in Anna's menu, so the names must match without regard to case.
        m_ids["Privat Anna"] = row("DLGREPORTBENUTZER", "Privat Anna", 4, 0, false, 0, "ANNA");
        row("DlgReportBenutzer", "Privat Bert", 5, 0, false, 0, "BERT");
        m_ids["Monat"] = row("DlgReportBenutzer", "Monat", 6, 1, false, 1, "");
        // No row has IdDlg 99, so this setting has no parent and is in none of the expected
        // shapes.
        row("DlgReportBenutzer", "Waise", 7, 99, false, 1, "");
        row("DlgReportBenutzer", "Unterordner", 8, 1, true, 1, "");
        m_ids["Tief"] = row("DlgReportBenutzer", "Tief", 9, 8, false, 2, "");
        // Belongs to another dialog but shares IdDlg 1 with Ordner A; it must neither appear nor
        // disturb that folder's children.
        row("DlgReportZeiten", "Zeiten", 1, 0, false, 0, "");
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("allowed");  // names of the settings in the write filter
        QTest::addColumn<QString>("shape");
        // The shapes also fix the order: on each level folders come before settings, and each
        // group is sorted by name. So Unterordner stands before Monat, and Leer before Ordner A
        // although it was inserted later.
        QTest::newRow("every setting, levels, an empty folder")
            << "ANNA" << QStringList{} << "Leer/,Ordner A/,.Unterordner/,..Tief,.Monat,Privat Anna,Standard";
        QTest::newRow("another user sees none of Anna's private settings")
            << "CARL" << QStringList{} << "Leer/,Ordner A/,.Unterordner/,..Tief,.Monat,Standard";
        // The filter works on top of ownership: Privat Anna is missing here although it is Anna's
        // own, because it is not among the allowed settings. Leer stays although nothing is in it.
        QTest::newRow("restricted user: allowed settings and every folder")
            << "ANNA" << QStringList{"Tief", "Standard"} << "Leer/,Ordner A/,.Unterordner/,..Tief,Standard";
    }
    void shapes()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, allowed);
        QStringList ids;
        for (const QString& name : allowed)
            ids << QString::number(m_ids.value(name));
        // The filter is a text of IDs: 9 and 3 would give "9 ; 3". An empty list leaves the menu
        // unrestricted, as the first two data rows expect.
        const std::vector<TUserReportNode> menu = ReadUserReportMenu(m_fixture.db(), user, ids.join(QStringLiteral(" ; ")));
        QTEST(userMenuShape(menu), "shape");
        // Only this row is sure to have Monat at that place: menu.at(1) is Ordner A, whose first
        // child is the folder Unterordner and whose second is Monat. In the restricted row at(1)
        // would throw, as Ordner A has one child there.
        if (allowed.isEmpty() && user == QLatin1String("ANNA")) {
            // Tags and help contexts: the row's ID and IdDlg.
            QCOMPARE(menu.at(1).Children.at(1).ID, m_ids.value("Monat"));
            QCOMPARE(menu.at(1).Children.at(1).IdDlg, 6);
        }
    }

private:
    int row(const char* dlg, const char* name, int idDlg, int vorg, bool folder, int level, const char* user)
    {
        const SqlDialect& d = m_fixture.dialect();
        // User is a reserved word in PostgreSQL, so the dialect has to quote the column name.
        // RETURNING hands back the new ID without a second query.
        QSqlQuery q = PrepareQuery(m_fixture.db(), QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1, %2)"
                                                                  " VALUES (:id, :dn, :n, :v, :f, :l, :u) RETURNING ID")
                                                       .arg(d.quoteIdentifier(QStringLiteral("Level")),
                                                            d.quoteIdentifier(QStringLiteral("User"))));
        d.bindValue(q, QStringLiteral(":id"), idDlg);
        d.bindValue(q, QStringLiteral(":dn"), QString::fromUtf8(dlg));
        d.bindValue(q, QStringLiteral(":n"), QString::fromUtf8(name));
        d.bindValue(q, QStringLiteral(":v"), vorg);
        d.bindValue(q, QStringLiteral(":f"), folder ? 1 : 0);
        d.bindValue(q, QStringLiteral(":l"), level);
        // A setting without an owner is stored with NULL, typed as a string, and not with an empty
        // text.
        d.bindValue(q, QStringLiteral(":u"), *user ? QVariant(QString::fromUtf8(user)) : QVariant(QMetaType(QMetaType::QString)));
        return int(ExecInsertReturningId(q));
    }

    TestDatabase m_fixture;
    QMap<QString, int> m_ids;
};

VARODAN_TEST_GUILESS_MAIN(TstUserReportMenu)
#include "tst_UserReportMenu.moc"
