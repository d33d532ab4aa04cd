/*
 * Holds the tables a container reads to learn the control: each member with its dispatch id, call
 * kind, type, parameters and help text, each event with its parameters, and the constants of the
 * two enumerations. Each accessor returns a pointer to a static table and writes its length
 * through `count`, so the caller walks it as an array. memberNamed searches any of these tables by
 * name.
 */
#include "numedit/TypeLib.h"

#include <iterator>

namespace tallybox {
namespace {

using component::kMethod;
using component::kPropertyGet;
using component::kPropertyPut;
using component::kPropertyPutRef;
// A property that can be both read and assigned. Font is the one property whose setter is a
// put-by-reference, which ActiveControl::set matches by choosing that kind for QFont values.
constexpr int kGetLet = kPropertyGet | kPropertyPut;

// The row order is the order members() reports. BorderStyle has only a getter, and
// Get_MaskDecimal, Refresh, Validate and Clear are methods.
const component::MemberInfo kMembers[] = {
    {"Get_MaskDecimal", DISPID_Get_MaskDecimal, kMethod, "", "M_Number As String, M_Decimal As String", ""},
    {"SelStart", DISPID_SelStart, kGetLet, "Long", "", "Returns/sets the starting point of text selected."},
    {"SelText", DISPID_SelText, kGetLet, "String", "", "Returns/sets the string containing the currently selected text."},
    {"Text", DISPID_Text, kGetLet, "String", "", "Returns/sets the text contained in the control."},
    {"ToolTipText", DISPID_ToolTipText, kGetLet, "String", "", "Returns/sets the text displayed when the mouse is paused over the control."},
    {"MaxDecimal", DISPID_MaxDecimal, kGetLet, "Variant", "", ""},
    {"MaxLen", DISPID_MaxLen, kGetLet, "Variant", "", ""},
    {"FieidZero", DISPID_FieidZero, kGetLet, "AZero", "", ""},
    {"BackColor", DISPID_BackColor, kGetLet, "OLE_COLOR", "", "Returns/sets the background color used to display text and graphics in an object."},
    {"ForeColor", DISPID_ForeColor, kGetLet, "OLE_COLOR", "", "Returns/sets the foreground color used to display text and graphics in an object."},
    {"Enabled", DISPID_Enabled, kGetLet, "Boolean", "", "Returns/sets a value that determines whether an object can respond to user-generated events."},
    {"Font", DISPID_Font, kPropertyGet | kPropertyPutRef, "Font", "", "Returns a Font object."},
    {"BackStyle", DISPID_BackStyle, kGetLet, "Integer", "", "Indicates whether a Label or the background of a Shape is transparent or opaque."},
    {"BorderStyle", DISPID_BorderStyle, kPropertyGet, "Integer", "", "Returns/sets the border style for an object."},
    {"Refresh", DISPID_Refresh, kMethod, "", "", "Forces a complete repaint of a object."},
    {"SelLength", DISPID_SelLength, kGetLet, "Long", "", "Returns/sets the number of characters selected."},
    {"Validate", DISPID_Validate, kMethod, "Boolean", "", ""},
    {"Clear", DISPID_Clear, kMethod, "Variant", "", ""},
    {"KeyPress13", DISPID_KeyPress13, kGetLet, "AKeyPress13", "", ""},
};

// MouseUp is listed here with its four arguments even though the inner box raises only Click,
// DblClick, MouseDown, MouseMove and the three key events.
const component::MemberInfo kEvents[] = {
    {"Click", EVENT_Click, kMethod, "", "", "Occurs when the user presses and then releases a mouse button over an object."},
    {"DblClick", EVENT_DblClick, kMethod, "", "", "Occurs when the user presses and releases a mouse button and then presses and releases it again over an object."},
    {"MouseDown", EVENT_MouseDown, kMethod, "", "Button As Integer, Shift As Integer, X As Single, Y As Single", "Occurs when the user presses the mouse button while an object has the focus."},
    {"MouseMove", EVENT_MouseMove, kMethod, "", "Button As Integer, Shift As Integer, X As Single, Y As Single", "Occurs when the user moves the mouse."},
    {"KeyDown", EVENT_KeyDown, kMethod, "", "KeyCode As Integer, Shift As Integer", "Occurs when the user presses a key while an object has the focus."},
    {"KeyPress", EVENT_KeyPress, kMethod, "", "KeyAscii As Integer", "Occurs when the user presses and releases an ANSI key."},
    {"KeyUp", EVENT_KeyUp, kMethod, "", "KeyCode As Integer, Shift As Integer", "Occurs when the user releases a key while an object has the focus."},
    {"MouseUp", EVENT_MouseUp, kMethod, "", "Button As Integer, Shift As Integer, X As Single, Y As Single", "Occurs when the user releases the mouse button while an object has the focus."},
};

// The enumerations: each constant with its value, the enumeration as its type.
const component::MemberInfo kAZero[] = {
    {"Normal", Normal, 0, "AZero", "", ""},
    {"Greate_Than", Greate_Than, 0, "AZero", "", ""},
    {"Greate_Equal", Greate_Equal, 0, "AZero", "", ""},
};

// Rows give the constant's value in the dispatch-id column and 0 as the call kind, with the
// enumeration's name as the type.
const component::MemberInfo kAKeyPress13[] = {
    {"Yes", Yes, 0, "AKeyPress13", "", ""},
    {"No", No, 0, "AKeyPress13", "", ""},
};

}  // namespace

// The two enumerations are matched by their identifiers. Each table holds its constants in value
// order: 3 for AZero and 2 for AKeyPress13.
const component::MemberInfo* enumeration(const Guid& id, int* count) {
  if (id == GUID_AZero) {
    *count = int(std::size(kAZero));
    return kAZero;
  }
  if (id == GUID_AKeyPress13) {
    *count = int(std::size(kAKeyPress13));
    return kAKeyPress13;
  }
  *count = 0;
  // For an unknown identifier the count is set to 0 before returning null, so a caller that loops
  // over count does nothing.
  return nullptr;
}

// The count is taken from the array itself, so adding a row needs no other change.
const component::MemberInfo* members(int* count) {
  *count = int(std::size(kMembers));
  return kMembers;
}

const component::MemberInfo* events(int* count) {
  *count = int(std::size(kEvents));
  return kEvents;
}

// A linear search in table order. Works equally on the member, event and enumeration tables.
const component::MemberInfo* memberNamed(const component::MemberInfo* table, int count,
                                         const QString& name) {
  for (int i = 0; i < count; ++i)
    if (name.compare(QLatin1String(table[i].name), Qt::CaseInsensitive) == 0) return &table[i];
  return nullptr;
}

}  // namespace tallybox
