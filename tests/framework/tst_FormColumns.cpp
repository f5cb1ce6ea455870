/*
 * Checks the window from which columns are dragged: its drag payload, the list that keeps one
 * window per form name, and the tree filled from the column definitions. A column is packed into
 * mime data and read back, both directly and through DragDataAt at a point in the tree. The list
 * is one shared instance that outlives each test, so the tests that use it work with different
 * form names. A fresh owner widget is made for each test, and its windows go with it.
 */
#include "FormColumns.h"
#include "PrjColumnWork.h"
#include "SelectColumnDrag.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// QTest can carry the type as a data column only once it is known as a metatype. The macro has to
// stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(TSelectColumnDragObject)

namespace {

// The parent takes over the definition, and the returned pointer stays usable for hanging further
// definitions below it, as the tests do with P_Kunde. Name and DisplayName get the same text.
TPrjColumnDef* addColumnDef(THierarchieItem& parent, const QString& field, const QString& name, int id)
{
    auto def = std::make_unique<TPrjColumnDef>();
    def->FieldName = field;
    def->DisplayName = name;
    def->Name = name;
    def->Id = id;
    return static_cast<TPrjColumnDef*>(parent.AddChild(std::move(def)));
}

}  // namespace

class TestFormColumns : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> m_owner;

private Q_SLOTS:
    void init()
    {
        m_owner = std::make_unique<QWidget>();
        m_owner->resize(400, 300);
        m_owner->show();
    }
    void cleanup() { m_owner.reset(); }  // takes its floating windows along

    void payload_data()
    {
        QTest::addColumn<bool>("fromDefinition");
        QTest::addColumn<TSelectColumnDragObject>("column");
        QTest::newRow("definition") << true
                                    << TSelectColumnDragObject{QStringLiteral("PROJ_NR"), QStringLiteral("Projekt-Nr."), 7, 0};
        QTest::newRow("parameter with umlauts")
            << true << TSelectColumnDragObject{QStringLiteral("P_Größe"), QStringLiteral("Größe ä"), 1001, 0};
        // No column lies under the press: payload() then passes a null pointer and expects data
        // without the column format.
        QTest::newRow("empty area") << false << TSelectColumnDragObject{};
    }
    void payload()
    {
        QFETCH(bool, fromDefinition);
        QFETCH(TSelectColumnDragObject, column);
        const std::unique_ptr<QMimeData> data(SelectColumnMimeData(fromDefinition ? &column : nullptr));
        QCOMPARE(data->hasFormat(SelectColumnMimeType()), fromDefinition);
        TSelectColumnDragObject read;
        // A marker value: when reading fails, the target must keep it, so a caller's object is not
        // half overwritten.
        read.NewPosition = -5;
        QCOMPARE(SelectColumnFromMimeData(data.get(), read), fromDefinition);
        if (fromDefinition)
            QCOMPARE(read, column);
        else
            QCOMPARE(read.NewPosition, -5);  // untouched
    }

    void foreignPayloadIsRefused()
    {
        QMimeData text;
        text.setText(QStringLiteral("PROJ_NR"));
        TSelectColumnDragObject read;
        QVERIFY(!SelectColumnFromMimeData(&text, read));
        QVERIFY(!SelectColumnFromMimeData(nullptr, read));
        QMimeData cut;
        // The right format but only two bytes long, so the reader has to notice that the content
        // ends too early and not just look at the format name.
        cut.setData(SelectColumnMimeType(), QByteArray("\0\0", 2));
        QVERIFY(!SelectColumnFromMimeData(&cut, read));
    }

    void showTwiceGivesOneWindow()
    {
        TFormColumnsList& list = FormColumnsListInstance();
        TFormColumns* first = list.Show(QStringLiteral("FrmProj"), m_owner.get(), QPoint(100, 100));
        QVERIFY(first->isVisible());
        QCOMPARE(first->pos(), QPoint(100, 100));
        QCOMPARE(first->windowTitle(), QStringLiteral("Spaltenauswahl"));
        QVERIFY(first->windowFlags() & Qt::Tool);
        QCOMPARE(first->ParentName, QStringLiteral("FrmProj"));

        // The same form name gives back the same window, and the new point is ignored: it stays at
        // (100, 100) although (300, 200) was asked for.
        TFormColumns* again = list.Show(QStringLiteral("FrmProj"), m_owner.get(), QPoint(300, 200));
        QCOMPARE(again, first);
        QCOMPARE(again->pos(), QPoint(100, 100));

        TFormColumns* other = list.Show(QStringLiteral("FrmFavoriten"), m_owner.get(), QPoint(300, 200));
        QVERIFY(other != first);

        // Hide forgets the entry without closing: the next Show makes another window
        list.Hide(QStringLiteral("FrmProj"));
        QVERIFY(first->isVisible());
        QVERIFY(list.Show(QStringLiteral("FrmProj"), m_owner.get(), QPoint(10, 10)) != first);
    }

    void closeThenShowPlacesANewWindow()
    {
        TFormColumnsList& list = FormColumnsListInstance();
        // Held in a QPointer because the window frees itself after closing; the pointer then turns
        // null instead of dangling, which the wait below relies on.
        QPointer<TFormColumns> first = list.Show(QStringLiteral("FrmTree"), m_owner.get(), QPoint(50, 60));
        QSignalSpy closed(first.data(), &TFormColumns::OnCloseExt);
        QVERIFY(first->close());
        QCOMPARE(closed.count(), 1);
        // The signal carries the owner widget, not the window that was closed.
        QCOMPARE(closed.first().at(0).value<QObject*>(), m_owner.get());
        QTRY_VERIFY(first.isNull());  // closing frees it
        QCOMPARE(list.Find(QStringLiteral("FrmTree")), nullptr);

        // too low for the work area: it opens above the point (placed before the frame is known)
        const QRect work = m_owner->screen()->availableGeometry();
        // Only about 50 pixels are left below this point, less than the window needs. Its top is
        // therefore expected one window height above the point, with the horizontal position
        // unchanged.
        const QPoint pt(work.x() + 100, work.bottom() - 50);
        TFormColumns* second = list.Show(QStringLiteral("FrmTree"), m_owner.get(), pt);
        QCOMPARE(second->pos(), QPoint(pt.x(), pt.y() - second->height()));
    }

    void showFillsTheDefinitions()
    {
        // There is no file at this path, so the list holds just the definitions added here.
        TPrjColumnDefList defs(QStringLiteral("/nonexistent/PrjCols.txt"));
        addColumnDef(defs.Root(), QStringLiteral("PROJ_NR"), QStringLiteral("Projektnummer"), 0);
        addColumnDef(defs.Root(), QStringLiteral("PROJ_BESCH"), QStringLiteral("Projektbeschreibung"), 1);
        TPrjColumnDef* adr = addColumnDef(defs.Root(), QStringLiteral("P_Kunde"), QStringLiteral("Kunde"), 3);
        addColumnDef(*adr, QStringLiteral("P_Kunde.Ort"), QStringLiteral("Ort"), 301);
        addColumnDef(*adr, QStringLiteral("P_Kunde.PLZ"), QStringLiteral("PLZ"), 302);

        TFormColumns* form = FormColumnsListInstance().Show(QStringLiteral("FrmFill"), m_owner.get(), QPoint(20, 20), &defs);
        auto* vst = driver::Child<QTreeWidget>(form, "vst");
        QCOMPARE(vst->topLevelItemCount(), 3);
        QCOMPARE(vst->topLevelItem(1)->text(0), QStringLiteral("Projektbeschreibung"));
        QTreeWidgetItem* kunde = vst->topLevelItem(2);
        QCOMPARE(kunde->childCount(), 2);
        // a nested definition drags like any other
        vst->expandAll();
        // The tree is expanded first because an item under a collapsed parent has no visible
        // rectangle, and its centre would then not point at it. Child 1 is the second one added,
        // PLZ.
        std::unique_ptr<QMimeData> data(form->DragDataAt(vst->visualItemRect(kunde->child(1)).center()));
        TSelectColumnDragObject read;
        QVERIFY(SelectColumnFromMimeData(data.get(), read));
        QCOMPARE(read, (TSelectColumnDragObject{QStringLiteral("P_Kunde.PLZ"), QStringLiteral("PLZ"), 302, 0}));

        // shown again after a change of the definitions, it lists them anew, once each
        form->hide();
        addColumnDef(defs.Root(), QStringLiteral("P_Budget"), QStringLiteral("Budget"), 4);
        FormColumnsListInstance().Show(QStringLiteral("FrmFill"), m_owner.get(), QPoint(20, 20), &defs);
        // Three entries and the new one make four; were the old ones not cleared before filling,
        // there would be seven.
        QCOMPARE(vst->topLevelItemCount(), 4);
        QCOMPARE(vst->topLevelItem(3)->text(0), QStringLiteral("Budget"));
        form->close();
    }

    void dragCarriesTheColumnUnderThePress()
    {
        TPrjColumnDefList defs(QStringLiteral("/nonexistent/PrjCols.txt"));
        addColumnDef(defs.Root(), QStringLiteral("PROJ_NR"), QStringLiteral("Projekt-Nr."), 1);
        addColumnDef(defs.Root(), QStringLiteral("BESCHREIBUNG"), QStringLiteral("Beschreibung"), 2);
        // Built directly and not through the shared list, so the definitions are assigned by hand
        // before show().
        TFormColumns form(m_owner.get());
        form.ColumnDefs = &defs;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* vst = driver::Child<QTreeWidget>(&form, "vst");
        QCOMPARE(vst->accessibleName(), QStringLiteral("Spalten"));

        const QRect second = vst->visualItemRect(vst->topLevelItem(1));
        std::unique_ptr<QMimeData> data(form.DragDataAt(second.center()));
        TSelectColumnDragObject read;
        QVERIFY(SelectColumnFromMimeData(data.get(), read));
        QCOMPARE(read, (TSelectColumnDragObject{QStringLiteral("BESCHREIBUNG"), QStringLiteral("Beschreibung"), 2, 0}));

        // Five pixels above the lower edge of the viewport, well below the two entries. The check
        // with itemAt makes sure of that before the point is used as empty.
        const QPoint empty(5, vst->viewport()->height() - 5);
        QVERIFY(!vst->itemAt(empty));
        data.reset(form.DragDataAt(empty));
        QVERIFY(!SelectColumnFromMimeData(data.get(), read));

        // a press on the empty area is remembered and starts nothing
        QTest::mousePress(vst->viewport(), Qt::LeftButton, {}, empty);
        // The press is stored in viewport coordinates, the same ones DragDataAt takes.
        QCOMPARE(QPoint(form.DragX, form.DragY), empty);
        QTest::mouseRelease(vst->viewport(), Qt::LeftButton, {}, empty);
    }
};

VARODAN_TEST_MAIN(TestFormColumns)
#include "tst_FormColumns.moc"
