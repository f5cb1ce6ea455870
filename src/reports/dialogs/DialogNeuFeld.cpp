/*
 * Lets the user define a report field, either calculated or existing, on tabs for formula, title,
 * layout, format and group function, beside a live preview. The public members are input and
 * output: the caller sets them, FormShow copies them to the controls, and OKBtnClick copies the
 * controls back and checks calculated fields before accepting. Titel and Format also follow their
 * edits while the user types, because the preview draws from them. Changes to the controls ask for
 * a repaint, which reaches pbPaint through the preview widget's OnPaint callback.
 */
#include "DialogNeuFeld.h"

#include "CalcFieldFrame.h"
#include "DialogFormat.h"
#include "DialogRunner.h"
#include "FieldText.h"
#include "FrameDialogs.h"
#include "GrpFuncPickers.h"
#include "MessageDlg.h"
#include "ZahlEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The numbers are the item positions of alignmentBox: 0 left, 1 right, 2 centred. Anything else,
// such as -1 for no selection, counts as left.
Qt::Alignment alignmentOf(int ausr)
{
    switch (ausr) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QComboBox* alignmentBox(QWidget* parent, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setAccessibleName(name);
    // The order is part of the data: the index is stored in AusrFeld and AusrTitel and decoded by
    // alignmentOf, so reordering the items would change existing fields.
    c->addItems({QStringLiteral("links"), QStringLiteral("rechts"), QStringLiteral("zentriert")});
    return c;
}

// A dimension line with arrow ends and its label above.
void dimensionLine(QPainter& p, int x1, int x2, int y, const QString& label)
{
    // A line without length is left out together with its label.
    if (x2 <= x1)
        return;
    p.drawLine(x1, y, x2, y);
    p.drawLine(x1, y - 3, x1, y + 3);
    p.drawLine(x2, y - 3, x2, y + 3);
    // The label box ends 2 pixels above the line: for y = 222 it covers 208 to 220. These offsets
    // aren't scaled with the screen resolution.
    p.drawText(QRect(x1, y - 14, x2 - x1, 12), Qt::AlignCenter, label);
}

}  // namespace

TNeuFeldPreview::TNeuFeldPreview(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Vorschau"));
    setFixedSize(270, 230);
}

void TNeuFeldPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The drawing is left to the owner's callback; without one the widget stays empty.
    if (OnPaint)
        OnPaint(p);
}

TDialogNeuFeld::TDialogNeuFeld(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogNeuFeld"));
    setWindowTitle(QStringLiteral("Neues Feld"));
    auto* layout = new QVBoxLayout(this);
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    LabelPrompt->setWordWrap(true);
    layout->addWidget(LabelPrompt);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->setAccessibleName(QStringLiteral("Seiten"));
    body->addWidget(Pages, 1);

    // -- "berechnetes Feld"
    auto* calc = new QWidget(Pages);
    auto* cl = new QVBoxLayout(calc);
    auto* nameRow = new QFormLayout;
    EditName = new QLineEdit(calc);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setAccessibleName(QStringLiteral("Name"));
    nameRow->addRow(QStringLiteral("Name:"), EditName);
    cl->addLayout(nameRow);
    CalcFieldFrame = new TCalcFieldFrame(calc);
    CalcFieldFrame->setObjectName(QStringLiteral("CalcFieldFrame"));
    cl->addWidget(CalcFieldFrame, 1);
    // FormShow addresses tabs by the indexes PageBerechnet and PageTitel, so the order of the
    // addTab calls must agree with them.
    Pages->addTab(calc, QStringLiteral("berechnetes Feld"));

    // -- "Titel"
    auto* titel = new QWidget(Pages);
    auto* tl = new QVBoxLayout(titel);
    auto* titelRow = new QFormLayout;
    EditTitel = new QLineEdit(titel);
    EditTitel->setObjectName(QStringLiteral("EditTitel"));
    EditTitel->setAccessibleName(QStringLiteral("Titel"));
    titelRow->addRow(QStringLiteral("Titel:"), EditTitel);
    tl->addLayout(titelRow);
    auto* pos = new QGroupBox(QStringLiteral("Position"), titel);
    auto* pl = new QVBoxLayout(pos);
    rbTitelKopf = new QRadioButton(QStringLiteral("Titel als Spaltenkopf"), pos);
    rbTitelKopf->setObjectName(QStringLiteral("rbTitelKopf"));
    rbTitelKopf->setAccessibleName(rbTitelKopf->text());
    rbTitelZeile = new QRadioButton(QStringLiteral("Titel in der Zeile"), pos);
    rbTitelZeile->setAccessibleName(rbTitelZeile->text());
    pl->addWidget(rbTitelKopf);
    pl->addWidget(rbTitelZeile);
    tl->addWidget(pos);
    tl->addStretch();
    Pages->addTab(titel, QStringLiteral("Titel"));

    // -- "Anordnung"
    auto* anordnung = new QWidget(Pages);
    auto* al = new QVBoxLayout(anordnung);
    auto* abst = new QGroupBox(QStringLiteral("Abstände"), anordnung);
    auto* af = new QFormLayout(abst);
    EditX1 = new QLineEdit(abst);
    EditX1->setObjectName(QStringLiteral("EditX1"));
    EditX1->setAccessibleName(QStringLiteral("x1"));
    EditX2 = new QLineEdit(abst);
    EditX2->setObjectName(QStringLiteral("EditX2"));
    EditX2->setAccessibleName(QStringLiteral("x2"));
    EditBreite = new TZahlSpinBox(abst);
    EditBreite->setObjectName(QStringLiteral("EditBreite"));
    EditBreite->setAccessibleName(QStringLiteral("b"));
    EditBreite->setRange(0, 1000);
    EditBreite->setDecimals(1);
    EditBreite->setSuffix(QStringLiteral(" mm"));
    af->addRow(QStringLiteral("x1 = "), EditX1);
    af->addRow(QStringLiteral("x2 = "), EditX2);
    af->addRow(QStringLiteral("b ="), EditBreite);
    cbAbstStandard = new QCheckBox(QStringLiteral("Standardwerte"), abst);
    cbAbstStandard->setObjectName(QStringLiteral("cbAbstStandard"));
    cbAbstStandard->setAccessibleName(cbAbstStandard->text());
    cbAbstStandard->setChecked(true);
    af->addRow(cbAbstStandard);
    al->addWidget(abst);
    auto* zeile = new QGroupBox(QStringLiteral("Zeile"), anordnung);
    auto* zf = new QFormLayout(zeile);
    cbZeile = new QCheckBox(QStringLiteral("mehrzeiliger Datenbereich"), zeile);
    cbZeile->setObjectName(QStringLiteral("cbZeile"));
    cbZeile->setAccessibleName(cbZeile->text());
    zf->addRow(cbZeile);
    EditZeile = new QSpinBox(zeile);
    EditZeile->setObjectName(QStringLiteral("EditZeile"));
    EditZeile->setAccessibleName(QStringLiteral("Nr. der Zeile"));
    // Lines count from 1, and the spin box limits larger values to 99.
    EditZeile->setRange(1, 99);
    EditZeile->setValue(1);
    zf->addRow(QStringLiteral("Nr. der Zeile:"), EditZeile);
    al->addWidget(zeile);
    al->addStretch();
    Pages->addTab(anordnung, QStringLiteral("Anordnung"));

    // -- "Format"
    auto* format = new QWidget(Pages);
    auto* fl = new QFormLayout(format);
    auto* formatRow = new QHBoxLayout;
    EditFormat = new QLineEdit(format);
    EditFormat->setObjectName(QStringLiteral("EditFormat"));
    EditFormat->setAccessibleName(QStringLiteral("Format"));
    btnFormat = new QPushButton(QStringLiteral("..."), format);
    btnFormat->setObjectName(QStringLiteral("btnFormat"));
    btnFormat->setAccessibleName(QStringLiteral("Format wählen"));
    formatRow->addWidget(EditFormat, 1);
    formatRow->addWidget(btnFormat);
    fl->addRow(QStringLiteral("Format:"), formatRow);
    cbAusrFeld = alignmentBox(format, QStringLiteral("Ausrichtung Feld"));
    cbAusrFeld->setObjectName(QStringLiteral("cbAusrFeld"));
    cbAusrTitel = alignmentBox(format, QStringLiteral("Ausrichtung Titel"));
    cbAusrTitel->setObjectName(QStringLiteral("cbAusrTitel"));
    fl->addRow(QStringLiteral("Feld:"), cbAusrFeld);
    fl->addRow(QStringLiteral("Titel"), cbAusrTitel);
    Pages->addTab(format, QStringLiteral("Format"));

    // -- "Gruppenfunktion"
    FrameGrpFunc = new TFrameWahlGrpFunc(Pages);
    FrameGrpFunc->setObjectName(QStringLiteral("FrameGrpFunc"));
    Pages->addTab(FrameGrpFunc, QStringLiteral("Gruppenfunktion"));

    auto* vorschau = new QGroupBox(QStringLiteral("Vorschau"), this);
    auto* vl = new QVBoxLayout(vorschau);
    pb = new TNeuFeldPreview(vorschau);
    // Capturing this is fine for the lifetime: the preview is a descendant of the dialog and is
    // destroyed with it.
    pb->OnPaint = [this](QPainter& p) { pbPaint(p); };
    vl->addWidget(pb);
    vl->addStretch();
    body->addWidget(vorschau);

    QDialogButtonBox* box = ReportDialogButtons(this, OKBtn, CancelBtn, &HelpBtn);
    // OK goes to OKBtnClick rather than to accept(), because the entries must be copied back and
    // checked first.
    connect(box, &QDialogButtonBox::accepted, this, &TDialogNeuFeld::OKBtnClick);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);

    const auto repaint = [this] { pb->update(); };
    // textEdited fires for the user's typing, not for setText, so the name flows into the title
    // but filling the controls doesn't trigger it. A title changed afterwards doesn't flow back to
    // the name.
    connect(EditName, &QLineEdit::textEdited, EditTitel, &QLineEdit::setText);
    connect(EditTitel, &QLineEdit::textChanged, this, [this, repaint](const QString& t) {
        // The member is updated with each change, before OK, since pbPaint draws Titel and not the
        // edit's text. Format is handled in the same way for sampleValue.
        Titel = t;
        repaint();
    });
    connect(EditFormat, &QLineEdit::textChanged, this, [this, repaint](const QString& t) {
        Format = t;
        repaint();
    });
    for (QComboBox* c : {cbAusrFeld, cbAusrTitel})
        connect(c, &QComboBox::currentIndexChanged, this, repaint);
    for (QRadioButton* rb : {rbTitelKopf, rbTitelZeile})
        connect(rb, &QRadioButton::toggled, this, [this, repaint] {
            applyEnabling();
            repaint();
        });
    connect(cbAbstStandard, &QCheckBox::toggled, this, &TDialogNeuFeld::applyEnabling);
    connect(cbZeile, &QCheckBox::toggled, this, repaint);
    connect(EditZeile, &QSpinBox::valueChanged, this, repaint);
    connect(btnFormat, &QPushButton::clicked, this, &TDialogNeuFeld::btnFormatClick);
}

void TDialogNeuFeld::ClearFields() { CalcFieldFrame->ClearFields(); }

void TDialogNeuFeld::AddField(const QString& name) { CalcFieldFrame->AddField(name); }

void TDialogNeuFeld::SetFieldLists(const QStringList& fields, const QStringList& others)
{
    CalcFieldFrame->SetFieldLists(fields, others);
}

void TDialogNeuFeld::SetFormel(const QString& formula) { CalcFieldFrame->SetControls(formula); }

QString TDialogNeuFeld::Formel() const { return CalcFieldFrame->Text(); }

void TDialogNeuFeld::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; running FormShow then would overwrite what the user has entered.
    if (!e->spontaneous())
        FormShow();
}

void TDialogNeuFeld::FormShow()
{
    (PosTitelZeile ? rbTitelZeile : rbTitelKopf)->setChecked(true);
    cbAbstStandard->setChecked(AbstStandard);
    // Local copies keep the values fixed, because setText on the title and format edits runs the
    // handlers that write Titel and Format.
    const QString titel = Titel;
    const QString format = Format;
    EditName->setText(titel);
    EditTitel->setText(titel);
    EditFormat->setText(format);
    // The chooser is offered for the value types that btnFormatClick and sampleValue handle: 1 as
    // number, 2 as date and 5 as logical value.
    btnFormat->setEnabled(WertTyp == 1 || WertTyp == 2 || WertTyp == 5);
    // Values outside the three items are limited to the nearest one, so -1 becomes 0 and 7 becomes
    // 2.
    cbAusrFeld->setCurrentIndex(qBound(0, AusrFeld, 2));
    cbAusrTitel->setCurrentIndex(qBound(0, AusrTitel, 2));
    EditBreite->setValue(Breite);
    Pages->setTabVisible(PageBerechnet, CalcField);
    if (CalcField) {
        LabelPrompt->setText(ReportDialogText(3004, QString()));
        Pages->setCurrentIndex(PageBerechnet);
        EditName->setFocus();
    } else {
        // The field's name takes the place of "%s" in the prompt; with the bare "%s" as text the
        // prompt is just the name.
        LabelPrompt->setText(ReportDialogText(3005, QStringLiteral("%s")).replace(QLatin1String("%s"), FieldName));
        Pages->setCurrentIndex(PageTitel);
        EditTitel->setFocus();
    }
    // Xpos holds x1 alone or "x1;x2". "10;35" fills the edits with 10 and 35, "10" leaves x2
    // empty, and an empty Xpos leaves both edits as they were.
    if (!Xpos.isEmpty()) {
        EditX1->setText(Xpos.section(QLatin1Char(';'), 0, 0));
        EditX2->setText(Xpos.contains(QLatin1Char(';')) ? Xpos.section(QLatin1Char(';'), 1) : QString());
    }
    const int line = YPos.toInt();
    EditZeile->setValue(line > 0 ? line : 1);
    cbZeile->setChecked(line > 1);
    // Limited to 0 to 7 before the cast.
    FrameGrpFunc->Init(TGrpFunc(qBound(0, GrpFunc, 7)));
    // Called directly, because setChecked emits no toggled when the state is already the wanted
    // one, and the enabling would then not be updated.
    applyEnabling();
}

// x2 counts only with the title in the row, where title and value have separate positions. The
// title's alignment counts only in the column head. Standard distances lock both positions.
void TDialogNeuFeld::applyEnabling()
{
    const bool inRow = rbTitelZeile->isChecked();
    const bool standard = cbAbstStandard->isChecked();
    EditX1->setEnabled(!standard);
    EditX2->setEnabled(inRow && !standard);
    cbAusrTitel->setEnabled(!inRow);
}

void TDialogNeuFeld::btnFormatClick()
{
    TDialogFormat dlg(this);
    dlg.Format = EditFormat->text();
    dlg.SetTyp(WertTyp == 2 ? ftDatum : WertTyp == 5 ? ftBool : ftZahl);
    // Setting the edit also updates Format and the preview through textChanged; after Cancel
    // nothing changes.
    if (RunDialog(dlg) == QDialog::Accepted)
        EditFormat->setText(dlg.Format);
}

// Copies all controls to the members first and checks afterwards, so the members already hold the
// new entries when a check keeps the dialog open.
void TDialogNeuFeld::OKBtnClick()
{
    PosTitelZeile = rbTitelZeile->isChecked();
    // The counterpart of the splitting in FormShow: with the title in the row the text is "10;35",
    // otherwise just "10".
    Xpos = PosTitelZeile ? EditX1->text() + QLatin1Char(';') + EditX2->text() : EditX1->text();
    YPos = EditZeile->value() > 1 ? QString::number(EditZeile->value()) : QString();
    Breite = EditBreite->value();
    AbstStandard = cbAbstStandard->isChecked();
    Titel = EditTitel->text();
    Format = EditFormat->text();
    AusrFeld = cbAusrFeld->currentIndex();
    AusrTitel = cbAusrTitel->currentIndex();
    GrpFunc = int(FrameGrpFunc->GrpFunc());
    if (!CalcField) {
        accept();
        return;
    }
    // A calculated field takes its title as its field name, which is why the title mustn't be
    // empty here, while an existing field was accepted above without this check.
    FieldName = Titel;
    if (Titel.isEmpty()) {
        ShowInfoMsg(ReportDialogText(3001, QStringLiteral("3001")));
        Pages->setCurrentIndex(PageTitel);
        EditTitel->setFocus();
        return;
    }
    // If the check fails, the dialog stays open with its entries.
    if (CheckCalcFieldEntries(Titel, *CalcFieldFrame))
        accept();
}

QString TDialogNeuFeld::sampleValue() const
{
    switch (WertTyp) {
    case 1:
        return FieldToDisplayText(TFieldKind::fkFloat, WertFloat, Format);
    case 2:
        return FieldToDisplayText(TFieldKind::fkDateTime, WertDatum, Format);
    case 5: {
        // The format holds the texts for true and false, so "Ja;Nein" shows "Ja" for true and
        // "Nein" for false. If the first part is empty, as in ";Nein", the second is shown even
        // for true, so that the preview isn't blank.
        const bool value = WertBool && !Format.startsWith(QLatin1Char(';'));
        return Format.section(QLatin1Char(';'), value ? 0 : 1, value ? 0 : 1);
    }
    default:
        return QStringLiteral("xxxxxxxxx");
    }
}

void TDialogNeuFeld::pbPaint(QPainter& p)
{
    // Measures are written for 96 dpi and scaled: at 120 dpi s is 1.25 and px(10) gives 12, since
    // the fraction is cut off.
    const double s = pb->logicalDpiX() / 96.0;
    const auto px = [s](double v) { return int(v * s); };
    const QRect box = pb->rect();
    p.fillRect(box, Qt::white);
    p.setPen(Qt::gray);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    QFont font = p.font();
    font.setPixelSize(px(10));
    p.setFont(font);

    const int left = px(8), right = box.width() - px(8);
    const int headTop = px(22), headBottom = px(40), rowH = px(14);
    const bool inRow = rbTitelZeile->isChecked();
    const bool multi = cbZeile->isChecked();
    // At scale 1 the column runs from 70 to 170 under a column head. With the title in the row it
    // runs from 40 to 210, of which the first 60 belong to the title, so the value lies between
    // 100 and 210.
    const int colX = px(inRow ? 40 : 70), colW = px(inRow ? 170 : 100);
    const int valueX = inRow ? colX + px(60) : colX;
    const int valueW = inRow ? colW - px(60) : colW;
    const QString value = sampleValue();
    const QColor grey(160, 160, 160);

    // the page header between two thick lines, neighbouring columns in grey
    p.setPen(QPen(Qt::black, qMax(2, px(2))));
    p.drawLine(left, headTop, right, headTop);
    p.drawLine(left, headBottom, right, headBottom);
    p.setPen(grey);
    if (!inRow) {
        p.drawText(QRect(left, headTop, colX - left - px(4), headBottom - headTop), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("XXXXXX"));
        p.setPen(Qt::black);
        p.drawText(QRect(colX, headTop, colW, headBottom - headTop), alignmentOf(cbAusrTitel->currentIndex()), Titel);
    }

    const int rows = multi ? 12 : 5;
    const int recordLines = multi ? qMax(4, EditZeile->value()) : 1;
    const int chosen = multi ? EditZeile->value() - 1 : 0;
    for (int r = 0; r < rows; ++r) {
        const int y = headBottom + px(4) + r * rowH;
        // Keeps the bottom free for the dimension lines. At scale 1 and a height of 230 a row must
        // end by 206, so 11 of the 12 rows fit.
        if (y + rowH > box.height() - px(24))
            break;
        // With four lines per record, rows 0 to 3 are the first record and row 4 starts the second
        // with 0 again.
        const int inRecord = r % recordLines;
        if (multi) {
            // The first record needs no separator, as the header's thick line is already above it.
            if (inRecord == 0 && r > 0) {
                p.setPen(QPen(grey, 1));
                p.drawLine(left, y, right, y);
            }
            p.setPen(Qt::blue);
            p.drawText(QRect(left, y, px(14), rowH), Qt::AlignLeft | Qt::AlignVCenter, QString::number(inRecord + 1));
        }
        // Lines other than the chosen one get a grey filler, so the new field stands out in black
        // in its line of each record.
        if (multi && inRecord != chosen) {
            p.setPen(grey);
            p.drawText(QRect(colX, y, colW, rowH), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("xxxxxxxx"));
            continue;
        }
        p.setPen(grey);
        // The neighbouring column moves right by 14 when the blue line numbers stand at the left
        // edge.
        if (!inRow)
            p.drawText(QRect(left + (multi ? px(14) : 0), y, colX - left - px(18), rowH), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("XXXXXX"));
        p.setPen(Qt::black);
        if (inRow)
            p.drawText(QRect(colX, y, px(58), rowH), Qt::AlignLeft | Qt::AlignVCenter, Titel);
        p.drawText(QRect(valueX, y, valueW, rowH), alignmentOf(cbAusrFeld->currentIndex()), value);
    }

    // dimension lines below
    p.setPen(Qt::darkGray);
    const int dimY = box.height() - px(8);
    if (inRow) {
        // x1 and x2 both start at the left edge and would overlap, so they lie at two heights: at
        // scale 1, x1 runs from 8 to 40 at y = 208 and x2 from 8 to 100 at y = 222.
        dimensionLine(p, left, colX, dimY - px(14), QStringLiteral("x1"));
        dimensionLine(p, left, valueX, dimY, QStringLiteral("x2"));
        dimensionLine(p, valueX, valueX + valueW, dimY - px(14), QStringLiteral("b"));
    } else {
        // Here the two lines only meet at colX, so they share one height: x from 8 to 70 and b
        // from 70 to 170 at scale 1.
        dimensionLine(p, left, colX, dimY, QStringLiteral("x"));
        dimensionLine(p, colX, colX + colW, dimY, QStringLiteral("b"));
    }
}
