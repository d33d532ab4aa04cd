#pragma once
// The type library of Tallybox: identifiers, dispatch identifiers and the member tables
// containers read to learn the class.

#include "platform/ComponentAbi.h"

namespace tallybox {

using component::Guid;

inline constexpr const char* kLibraryName = "TallyboxProject_NB";
inline constexpr const char* kLibraryHelp = "Mask Edit Number NB";
inline constexpr const char* kClassName = "MaskEdNum_NB";
inline constexpr const char* kProgId = "TallyboxProject_NB.MaskEdNum_NB";
inline constexpr const char* kFileVersion = "3.00";
inline constexpr const char* kComment = "This Control Use for Numeric data";
inline constexpr int kMiscStatus = 0x20191;
inline constexpr int kToolboxBitmap = 30000;

inline constexpr Guid LIBID_TallyboxProject_NB{0xFA51CE4F, 0x2A81, 0x11D4, {0xA0, 0x31, 0x00, 0xA0, 0x24, 0x51, 0x2E, 0xCF}};
inline constexpr Guid IID__MaskEdNum_NB{0xFA51CE50, 0x2A81, 0x11D4, {0xA0, 0x31, 0x00, 0xA0, 0x24, 0x51, 0x2E, 0xCF}};
inline constexpr Guid CLSID_MaskEdNum_NB{0xFA51CE51, 0x2A81, 0x11D4, {0xA0, 0x31, 0x00, 0xA0, 0x24, 0x51, 0x2E, 0xCF}};
inline constexpr Guid GUID_AZero{0xFA51CE52, 0x2A81, 0x11D4, {0xA0, 0x31, 0x00, 0xA0, 0x24, 0x51, 0x2E, 0xCF}};
inline constexpr Guid GUID_AKeyPress13{0xFA51CE53, 0x2A81, 0x11D4, {0xA0, 0x31, 0x00, 0xA0, 0x24, 0x51, 0x2E, 0xCF}};
inline constexpr Guid DIID___MaskEdNum_NB{0xFA51CE54, 0x2A81, 0x11D4, {0xA0, 0x31, 0x00, 0xA0, 0x24, 0x51, 0x2E, 0xCF}};

// Members of _MaskEdNum_NB.
enum DispId : qint32 {
  DISPID_Get_MaskDecimal = 0x6003000D,
  DISPID_SelStart = 0x6803000B,
  DISPID_SelText = 0x6803000A,
  DISPID_Text = 0,
  DISPID_ToolTipText = 0x68030009,
  DISPID_MaxDecimal = 0x68030008,
  DISPID_MaxLen = 0x68030007,
  DISPID_FieidZero = 0x68030006,
  DISPID_BackColor = 0x68030005,
  DISPID_ForeColor = 0x68030004,
  DISPID_Enabled = -514,
  DISPID_Font = -512,
  DISPID_BackStyle = 0x68030003,
  DISPID_BorderStyle = 0x68030002,
  DISPID_Refresh = 0x60030019,
  DISPID_SelLength = 0x68030001,
  DISPID_Validate = 0x6003001E,
  DISPID_Clear = 0x6003001F,
  DISPID_KeyPress13 = 0x68030000,
};

// Events of __MaskEdNum_NB.
enum EventId : qint32 {
  EVENT_Click = 1,
  EVENT_DblClick = 2,
  EVENT_MouseDown = 3,
  EVENT_MouseMove = 4,
  EVENT_KeyDown = 5,
  EVENT_KeyPress = 6,
  EVENT_KeyUp = 7,
  EVENT_MouseUp = 8,
};

// AZero and AKeyPress13.
enum AZero : int { Normal = 0, Greate_Than = 1, Greate_Equal = 2 };
enum AKeyPress13 : int { Yes = 0, No = 1 };

// The members in declaration order, and the events.
const component::MemberInfo* members(int* count);
const component::MemberInfo* events(int* count);
// The constants of the enumeration `id` (GUID_AZero, GUID_AKeyPress13) in value order; null
// for any other identifier.
const component::MemberInfo* enumeration(const Guid& id, int* count);
// The member (or event) of that name, compared without case; null when none.
const component::MemberInfo* memberNamed(const component::MemberInfo* table, int count,
                                         const QString& name);

}  // namespace tallybox
