/*
 * Finds sections and controls by name, without regard to case, and raises VbError with
 * ItemNotFound when none matches; it also builds labels, text boxes and sums in the design's font.
 * The references returned point into the Items vectors, so adding a section or control can move
 * the elements and leave earlier references dangling.
 */
#include "ReportDesign.h"

#include "VbError.h"

namespace {

// The return type follows the list's constness, so const lists yield const pointers; the first
// match wins.
template <typename List>
auto findByName(List& items, const QString& name) -> decltype(&items[0]) {
    for (auto& item : items)
        if (item.Name.compare(name, Qt::CaseInsensitive) == 0) return &item;
    return nullptr;
}

// Marked noreturn so the lookups can end on this call without a return statement.
[[noreturn]] void notFound(const QString& what, const QString& name) {
    throw VbError(ErrNum::ItemNotFound, what + QStringLiteral(" no encontrado: ") + name);
}

}  // namespace

ReportControl& ReportSection::Controls(const QString& name) {
    if (ReportControl* c = findByName(Items, name)) return *c;
    notFound(QStringLiteral("Control"), name);
}

const ReportControl& ReportSection::Controls(const QString& name) const {
    if (const ReportControl* c = Find(name)) return *c;
    notFound(QStringLiteral("Control"), name);
}

const ReportControl* ReportSection::Find(const QString& name) const { return findByName(Items, name); }

ReportControl& ReportSection::Add(ReportControl control) {
    Items.push_back(std::move(control));
    return Items.back();
}

ReportSection& ReportDesign::Sections(const QString& name) {
    if (ReportSection* s = findByName(Items, name)) return *s;
    notFound(QStringLiteral("Sección"), name);
}

const ReportSection& ReportDesign::Sections(const QString& name) const {
    if (const ReportSection* s = findByName(Items, name)) return *s;
    notFound(QStringLiteral("Sección"), name);
}

// One-based: index 0, or anything past the last section, raises the error with the number as the
// name.
ReportSection& ReportDesign::Sections(int index) {
    if (index < 1 || index > Items.size()) notFound(QStringLiteral("Sección"), QString::number(index));
    return Items[index - 1];
}

// Unlike Sections, returns null when no section has the kind, and the first one of that kind
// otherwise.
const ReportSection* ReportDesign::Section(SectionKind kind) const {
    for (const ReportSection& s : Items)
        if (s.Kind == kind) return &s;
    return nullptr;
}

// Searches the sections in order, so a name used in two sections resolves to the control in the
// earlier one.
ReportControl& ReportDesign::Control(const QString& name) {
    for (ReportSection& s : Items)
        if (ReportControl* c = findByName(s.Items, name)) return *c;
    notFound(QStringLiteral("Control"), name);
}

const ReportControl& ReportDesign::Control(const QString& name) const {
    for (const ReportSection& s : Items)
        if (const ReportControl* c = s.Find(name)) return *c;
    notFound(QStringLiteral("Control"), name);
}

ReportSection& ReportDesign::AddSection(SectionKind kind, const QString& name, int height) {
    Items.push_back(ReportSection(kind, name, height));
    return Items.back();
}

// The design's font is copied when the control is built, so changing Font later leaves existing
// controls as they are.
ReportControl ReportDesign::Label(const QString& name, int left, int top, int width, int height, const QString& caption,
                                  TextAlign align) const {
    ReportControl c;
    c.Name = name;
    c.Kind = ControlKind::Label;
    c.Left = left;
    c.Top = top;
    c.Width = width;
    c.Height = height;
    c.Caption = caption;
    c.Alignment = align;
    c.Font = Font;
    return c;
}

// Built as a label and then retyped, so a text box starts with an empty caption; Sum goes one step
// further from here.
ReportControl ReportDesign::TextBox(const QString& name, int left, int top, int width, int height, const QString& field,
                                    TextAlign align) const {
    ReportControl c = Label(name, left, top, width, height, QString(), align);
    c.Kind = ControlKind::TextBox;
    c.DataField = field;
    return c;
}

ReportControl ReportDesign::Sum(const QString& name, int left, int top, int width, int height, const QString& field,
                                TextAlign align) const {
    ReportControl c = TextBox(name, left, top, width, height, field, align);
    c.Kind = ControlKind::Sum;
    return c;
}

// Keeps the design font's face and size and adds bold and underline.
ReportFont ReportDesign::Heading() const {
    ReportFont f = Font;
    f.bold = true;
    f.underline = true;
    return f;
}

// Sets bold and italic outright, whatever Font has, while underline is kept from it.
ReportFont ReportDesign::Sized(double points, bool bold, bool italic) const {
    ReportFont f = Font;
    f.size = points;
    f.bold = bold;
    f.italic = italic;
    return f;
}

// Takes the control by value and returns the changed copy, leaving the caller's control untouched.
ReportControl WithFont(ReportControl control, const ReportFont& font) {
    control.Font = font;
    return control;
}
