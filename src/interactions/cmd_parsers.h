#pragma once

// The parsers of the 13 commands. Each is created by the command worker from
// the registry and used for one start at a time.

#include <functional>

#include "interactions/interactive_cmd_parser.h"

namespace tavlo {

#define TAVLO_DECLARE_PARSER(Name)                          \
  class Name final : public TFeskInteractiveCmdParser {     \
   protected:                                               \
    void doParseCommand(TFloatAniList& AAniItems) override; \
  };

// Immediate commands (act only when "AniInterpolation" is 0).
TAVLO_DECLARE_PARSER(TParser_CmdTerminate)
TAVLO_DECLARE_PARSER(TParser_CmdPopupState)
TAVLO_DECLARE_PARSER(TParser_CmdHover)
TAVLO_DECLARE_PARSER(TParser_CmdStackState)
// Acts while parsing, whatever "AniInterpolation" says.
TAVLO_DECLARE_PARSER(TParser_CmdScroll)
TAVLO_DECLARE_PARSER(TParser_CmdText)
TAVLO_DECLARE_PARSER(TParser_CmdColor)
TAVLO_DECLARE_PARSER(TParser_CmdTextColor)
// Animated or immediate.
TAVLO_DECLARE_PARSER(TParser_CmdVisibility)
TAVLO_DECLARE_PARSER(TParser_CmdMove)
TAVLO_DECLARE_PARSER(TParser_CmdResizeState)
TAVLO_DECLARE_PARSER(TParser_CmdScaleState)
TAVLO_DECLARE_PARSER(TParser_CmdRotateState)

#undef TAVLO_DECLARE_PARSER

// Where the parsers show a short note ("The target layer does not exist.");
// the toolkit's toast by default. Returns the previous procedure.
using TInteractionToastProc = std::function<void(const QString& AText)>;
TInteractionToastProc SetInteractionToastProc(TInteractionToastProc AProc);  // test seam: catches toasts

}  // namespace tavlo
