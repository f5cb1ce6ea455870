#include "PopFormButton.h"

#include "PopUpForm.h"
#include "PopupRules.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScreen>

#include <algorithm>

namespace {

// A black triangle pointing down, half as wide as the button.
QIcon dropdownArrow(int buttonWidth)
{
    int w = buttonWidth / 2;
    if (w % 2 == 0)
        ++w;
    const int h = std::max(1, (w / 3) * 2);
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    const int m = (w - 3) / 2 + 1;
    p.drawPolygon(QPolygon({QPoint(1, 1), QPoint(w - 2, 1), QPoint(m, m)}));
    return QIcon(pm);
}

}  // namespace

TPopFormButton::TPopFormButton(QWidget* parent) : QPushButton(parent)
{
    TPopUpForm::InstallAccessibility();  // before the name change asks for the interface
    resize(45, 22);
    setAccessibleName(QStringLiteral("Auswahl öffnen"));
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

TPopFormButton::~TPopFormButton()
{
    // The picker outlives no button: it would report to a freed button otherwise.
    if (m_paletteForm)
        m_paletteForm->PaletteClosed = nullptr;
}

QString TPopFormButton::GetQualifiedName() const
{
    if (!parentWidget())
        return objectName();
    return parentWidget()->objectName() + QLatin1Char('.') + objectName();
}

void TPopFormButton::SetShowDropdownArrow(bool on)
{
    m_showDropdownArrow = on;
    if (on && icon().isNull())
        setIcon(dropdownArrow(width()));
}

void TPopFormButton::Click()
{
    if (m_paletteForm)
        return;
    TPopUpForm* form = OnCreatePopUpForm ? OnCreatePopUpForm(this) : new TPopUpForm(this);
    if (!form)
        return;

    const QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
    QScreen* screen = QGuiApplication::screenAt(bottomLeft);
    if (!screen)
        screen = this->screen();
    const QRect work = screen->availableGeometry();
    const QRect virt = screen->virtualGeometry();
    const QRect buttonRect(mapToGlobal(QPoint(0, 0)), size());
    // Placed at the size it will open with, the remembered one within the minimum.
    const QSize size(std::max(form->WidthNew(), int(TPopUpForm::MinWidth)),
                     std::max(form->HeightNew(), int(TPopUpForm::MinHeight)));
    const TPopupPlacement p = PlacePopup(buttonRect, size, work, virt.x() + virt.width());
    form->SetSizeAllowed(p.SizeTopAllowed, p.SizeLeftAllowed);
    form->setGeometry(QRect(p.pos, form->size()));
    form->PaletteClosed = [this](TPopUpForm* f) { paletteClosed(f); };
    m_paletteForm = form;
    m_paletteDisplayed = true;
    setDown(true);
    form->show();
}

void TPopFormButton::paletteClosed(TPopUpForm* form)
{
    // The press on this very button that closed the picker must not open it again: it is
    // not passed on to the button (where a press elsewhere is passed on to its window).
    if (!form->KeyboardClose() && form->ClosedByPress() && rect().contains(mapFromGlobal(form->ClosingPressPos())))
        form->setAttribute(Qt::WA_NoMouseReplay);
    m_paletteDisplayed = false;
    m_paletteForm = nullptr;
    setDown(false);
    update();
}
