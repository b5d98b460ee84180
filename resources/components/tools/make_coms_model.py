#!/usr/bin/env python3
"""Writes ../comsModel.json, the component catalogue, from the rows below.
Colours are RRGGBB texts that agree with the default-value table; a row names
only what differs from the reader's defaults."""
import json
from pathlib import Path

ALL = ["all"]
DEVICE = ["MtDesktop", "MtWeb", "MtBlank"]
PHONE_ONLY = ["MtMobile", "MtPad"]

# Text kinds: 12 on desktop, web and blank, 14 on phones and pads.
def text(**extra):
    row = {"textSize": 12, "mobile": {"textSize": 14}, "textColor": "000000"}
    row.update(extra)
    return row

def size(w, h, mobile=None, **sections):
    row = {"measureWidth": w, "measureHeight": h}
    if mobile:
        row["mobile"] = {"measureWidth": mobile[0], "measureHeight": mobile[1]}
    for name, (sw, sh) in sections.items():
        row[name] = {"measureWidth": sw, "measureHeight": sh}
    return row

def merge(*parts):
    row = {}
    for part in parts:
        for key, value in part.items():
            if isinstance(value, dict) and isinstance(row.get(key), dict):
                row[key] = {**row[key], **value}
            else:
                row[key] = value
    return row

WHITE_BOX = {"backGroundColor": "FFFFFF", "backGroundAlpha": 1, "borderColor": "666666", "borderAlpha": 1}
WHITE_GROUND = {"backGroundColor": "FFFFFF", "backGroundAlpha": 1}
MULTI = {"IsMultilineText": True}
PARSED = {"isParseText": True}
PARSED_MULTI = {"isParseText": True, "IsMultilineText": True}

def bg(name, l=0, t=0, r=0, b=0):
    return {"wireframe": [{"bg": name, "left": l, "top": t, "right": r, "bottom": b}]}

def sources(*items):
    out = []
    for item in items:
        if isinstance(item, tuple):
            name, (l, t, r, b) = item
            out.append({"source": name, "left": l, "top": t, "right": r, "bottom": b})
        else:
            out.append({"source": item})
    return {"wireframe": out}

# (ID, classify, platforms, searchText, use-2x, row)
MODELS = [
    # basic
    ("Button", "McBasic", ALL, "anniu", True, merge(
        {"backGroundAlpha": 1, "backGroundColor": "FFFFFF", "borderAlpha": 1, "borderColor": "666666",
         "textSize": 12, "textColor": "000000", "IsMultilineText": True},
        {"mobile": {"measureWidth": 78, "measureHeight": 36, "textSize": 14},
         "desktop": {"measureWidth": 72, "measureHeight": 24},
         "web": {"measureWidth": 100, "measureHeight": 24},
         "blank": {"measureWidth": 72, "measureHeight": 24}})),
    ("Label", "McBasic", ALL, "biaoqian", True, merge(size(60, 20, (60, 24)), text(), {"backGroundAlpha": 0})),
    ("TextArea", "McBasic", ALL, "duohangwenben", True, merge(
        size(240, 66, web=(240, 74)), text(), MULTI,
        {"backGroundColor": "FFFFFF", "backGroundAlpha": 0, "borderColor": "666666", "borderAlpha": 1})),
    ("Shape", "McBasic", ALL, "juxing", True, merge(size(120, 100), text(), MULTI, WHITE_BOX)),
    ("Circle", "McBasic", ALL, "yuanxing", True, merge(text(), MULTI, WHITE_BOX)),
    ("Line", "McBasic", ALL, "xianduan", True, merge(size(120, 120), text(), MULTI,
                                                     sources("arrowPoint.png"))),
    ("Icon", "McBasic", ALL, "tubiao", True, merge(size(24, 24, (32, 32)), {"backGroundColor": "666666",
                                                                            "backGroundAlpha": 1})),
    ("Image", "McBasic", ALL, "tupian", True, merge(size(150, 150), {"backGroundColor": "FFFFFF",
                                                                     "backGroundAlpha": 1})),
    ("TextInput", "McBasic", ALL, "shurukuang", True, merge(
        size(138, 24), {"mobile": {"measureHeight": 36, "textSize": 14}, "textSize": 12, "textColor": "000000"},
        {"backGroundColor": "FFFFFF", "backGroundAlpha": 1, "borderColor": "666666", "borderAlpha": 1})),
    # interactive
    ("PopupMenu", "McInteractive", PHONE_ONLY, "tanchucaidan", False, size(46, 46)),
    ("AlertWindow", "McInteractive", PHONE_ONLY, "tanchuchuangkou", False, size(46, 46)),
    ("SlidingDrawer", "McInteractive", PHONE_ONLY, "chouti", False, size(46, 46)),
    ("PopupPanel", "McInteractive", ALL, "tanchumianban", False, size(46, 46)),
    ("ImageCarousel", "McInteractive", ALL, "tupianlunbo", False, size(300, 180, (360, 200))),
    ("ContentPanel", "McInteractive", ALL, "duizhanmianban", False, size(300, 200)),
    ("ScrollView", "McInteractive", ALL, "gundongshitu", False, size(300, 300)),
    ("Panel", "McInteractive", ALL, "mianban", False, merge(size(200, 200), WHITE_BOX)),
    ("Timer", "McInteractive", ALL, "dingshiqi", False, size(46, 46)),
    # extensions
    ("HRule", "McExtention", ALL, "shuipingxian", False, merge(size(120, 12), {"backGroundColor": "666666",
                                                                              "backGroundAlpha": 1})),
    ("VRule", "McExtention", ALL, "chuizhixian", False, merge(size(12, 120), {"backGroundColor": "666666",
                                                                             "backGroundAlpha": 1})),
    ("CheckBox", "McExtention", ALL, "fuxuankuang", False, merge(size(100, 16, (120, 24)), text())),
    ("CheckBoxGroup", "McExtention", ALL, "fuxuankuangzu", False, merge(size(120, 77), text(), PARSED_MULTI)),
    ("LabelTextInput", "McExtention", ALL, "biaoqianshurukuang", False, merge(
        size(280, 24, (280, 36)), text(), {"backGroundColor": "FFFFFF", "backGroundAlpha": 1,
                                           "borderColor": "666666", "borderAlpha": 1})),
    ("RadioButton", "McExtention", ALL, "danxuananniu", False, merge(size(120, 16, (120, 24)), text())),
    ("RadioButtonGroup", "McExtention", ALL, "danxuananniuzu", False, merge(size(120, 68), text(),
                                                                              PARSED_MULTI)),
    ("CompositeComboBox", "McExtention", ALL, "xialakuang", False, merge(
        size(102, 24, (102, 36)), text(), {"borderColor": "666666", "borderAlpha": 1})),
    ("List", "McExtention", ALL, "liebiao", False, merge(size(168, 252), text(), WHITE_BOX, PARSED_MULTI,
                                                           {"itemHeight": 32, "interlaceColor": "EEEEEE"})),
    ("ButtonBar", "McExtention", ALL, "anniulan", False, merge(
        size(180, 24, (324, 36)), text(), PARSED,
        {"backGroundColor": "FFFFFF", "backGroundAlpha": 0, "borderColor": "666666", "borderAlpha": 1})),
    ("Menu", "McExtention", ALL, "caidan", False, merge(size(210, 220), text(), PARSED_MULTI,
                                                          {"itemHeight": 22, "backGroundColor": "FFFFFF",
                                                           "backGroundAlpha": 1})),
    ("MenuBar", "McExtention", ALL, "caidanlan", False, merge(size(215, 24, (255, 36)), text(), PARSED,
                                                                {"backGroundColor": "FFFFFF",
                                                                 "backGroundAlpha": 1})),
    ("Svg", "McExtention", ALL, "shiliangtu", False, size(100, 100)),
    ("Gif", "McExtention", ALL, "dongtu", False, size(150, 150)),
    ("ToolTip", "McExtention", ALL, "tishi", False, merge(size(100, 64, (200, 38)), text(), MULTI,
                                                            {"backGroundColor": "FFFFFF", "backGroundAlpha": 1})),
    ("NumericStepper", "McExtention", ALL, "shuzishurukuang", False, merge(size(43, 24, (75, 36)), text(),
                                                                             WHITE_BOX)),
    ("DateTimePicker", "McExtention", ALL, "riqixuanzeqi", False, merge(size(158, 24, (175, 36)), text(),
                                                                          WHITE_BOX, sources("Calendar_.png"))),
    ("ColorPicker", "McExtention", ALL, "yansexuanzeqi", False, merge(size(24, 24), {"backGroundColor": "2B78E4",
                                                                                    "backGroundAlpha": 1})),
    ("IconButton2", "McExtention", ALL, "tubiaoanniu", False, merge(
        size(24, 24, (32, 32)), {"iconColor": "444444", "iconAlpha": 1, "backGroundColor": "FFFFFF",
                                 "borderColor": "666666"})),
    ("IconLabel2", "McExtention", ALL, "tubiaobiaoqian", False, merge(
        size(24, 24, (32, 32)), text(), {"iconColor": "444444", "iconAlpha": 1})),
    ("HSlider", "McExtention", ALL, "shuipinghuakuai", False, size(200, 15)),
    ("VSlider", "McExtention", ALL, "chuizhihuakuai", False, size(15, 200)),
    ("ProgressBar", "McExtention", ALL, "jindutiao", False, merge(
        size(100, 20), {"borderAlpha": 1, "borderColor": "666666", "trackColor": "FFFFFF"},
        sources("progressThumb.png"))),
    ("CircleProgressBar", "McExtention", ALL, "huanxingjindutiao", False, merge(size(60, 60), text())),
    ("Search", "McExtention", ALL, "sousuokuang", False, merge(size(120, 24, (300, 36)), text(), WHITE_BOX,
                                                                 sources("Search.png"))),
    ("Alert", "McExtention", ALL, "tishikuang", False, merge(size(200, 130), text(), PARSED_MULTI, WHITE_BOX)),
    ("LinkBar", "McExtention", ALL, "lianjiezu", False, merge(size(270, 36), text(textColor="085394"), PARSED,
                                                                {"backGroundColor": "666666",
                                                                 "backGroundAlpha": 1})),
    ("Link", "McExtention", ALL, "lianjie", False, merge(size(53, 36), text(textColor="0E6C9C"))),
    ("HotSpot", "McExtention", ALL, "requ", False, size(48, 48)),
    ("BreadCrumbs", "McExtention", ALL, "daohangqi", False, merge(text(textColor="256BA9"), PARSED)),
    ("Tree", "McExtention", ALL, "shuxingmulu", False, merge(size(300, 355), text(), PARSED_MULTI, WHITE_BOX,
                                                               {"itemHeight": 32})),
    ("SiteMap", "McExtention", ALL, "zhandianditu", False, merge(size(120, 120), text(), PARSED_MULTI)),
    ("Table", "McExtention", ALL, "biaoge", False, merge(size(400, 200), text(), WHITE_BOX)),
    ("DataGrid", "McExtention", ALL, "shujubiaoge", False, merge(
        size(260, 192), text(), PARSED_MULTI, WHITE_BOX,
        {"interlaceColor": "EEEEEE", "padding": 6, "showVLine": True, "showHLine": False, "itemHeight": 32})),
    ("AvatarEx2", "McExtention", ALL, "touxiang", False, size(200, 200)),
    # layout
    ("VSplitter", "McLayout", ALL, "chuizhifengexian", False, size(10, 180)),
    ("HSplitter", "McLayout", ALL, "shuipingfengexian", False, size(180, 10)),
    ("GroupBox", "McLayout", ALL, "fenzukuang", False, merge(size(200, 170), text(), WHITE_BOX)),
    ("HorizontalScrollBar", "McLayout", ALL, "shuipinggundongtiao", False, size(200, 14)),
    ("VerticalScrollbar", "McLayout", ALL, "chuizhigundongtiao", False, size(14, 200)),
    ("PageControlEx", "McLayout", ALL, "fenyeqi", False, size(170, 10)),
    ("VerticalTabBar", "McLayout", ALL, "chuizhibiaoqianlan", False, merge(size(200, 240), text(), PARSED,
                                                                           WHITE_GROUND)),
    ("Tab", "McLayout", ALL, "biaoqianlan", False, merge(size(260, 120), text(), PARSED, WHITE_GROUND)),
    ("Accordion", "McLayout", ALL, "shoufengqin", False, merge(size(200, 250), text(), PARSED_MULTI,
                                                                 {"itemHeight": 29})),
    ("TitleWindow", "McLayout", ALL, "biaotichuangkou", False, merge(
        size(300, 250), text(), sources("window_min.png", "window_max.png", "window_close.png",
                                         "window_drag.png"))),
    ("BrowserWindow", "McLayout", ALL, "liulanqichuangkou", False, merge(
        size(450, 400), text(),
        {"wireframe": [{"source": "browserWindow.png", "left": 148, "top": 73, "right": 416, "bottom": 375},
                       {"url_rect": "(148,42,38,60)"}, {"vscrollbar_rect": "(0,72,0,29)"}]})),
    ("IPhone2", "McLayout", DEVICE, "shouji", False, merge(size(400, 702), {"stateBarHeight": 20,
                                                                            "topBarHeight": 40})),
    ("IPad2", "McLayout", DEVICE, "pingban", False, size(537, 702)),
    ("Android", "McLayout", DEVICE, "shouji", False, merge(size(400, 702), {"stateBarHeight": 20,
                                                                            "topBarHeight": 40})),
    ("TabletPC2", "McLayout", DEVICE, "pingban", False, size(537, 702)),
    # mobile
    ("TableView", "McMobile", ALL, "liebiaoshitu", False, merge(
        size(342, 437), text(), PARSED_MULTI,
        sources("CheckMark.png", "DocEmpty.png", "Folder.png", "Pencil.png", "Plus.png", "RightTriangle.png",
                "table_gt.png"))),
    ("TextField", "McMobile", ALL, "wenbenyu", False, merge(
        size(340, 24, (340, 36)), text(), sources("send.png"))),
    ("Tabs", "McMobile", ALL, "biaoqianzu", False, merge(size(340, 48, (340, 42)), text(), PARSED,
                                                           {"backGroundColor": "FFFFFF", "backGroundAlpha": 0})),
    ("Switch", "McMobile", ALL, "kaiguan", False, size(78, 24)),
    ("SwitchIOS", "McMobile", ALL, "kaiguan", False, size(47, 28)),
    ("Slider", "McMobile", ALL, "huakuai", False, size(240, 26)),
    ("ScopeBar", "McMobile", ALL, "fenduankongjian", False, merge(size(340, 48), text(), PARSED)),
    ("Spinner", "McMobile", ALL, "xialaxuanze", False, merge(size(340, 36), {"textSize": 12, "textColor": "000000"})),
    ("AlarmIcon2", "McMobile", ALL, "tixingtubiao", False, size(60, 60)),
    ("Top ActionBar", "McMobile", ALL, "dingbucaozuolan", False, merge(
        size(342, 48), text(), sources("action_back.png", "action_menu.png"))),
    ("Contexual ActionBar", "McMobile", ALL, "shangxiawencaozuolan", False, merge(
        size(342, 48), {"textSize": 20, "textColor": "000000"},
        sources("action_cut.png", "action_paste.png", "action_select_all.png", "action_check.png"))),
    ("Control PopOver", "McMobile", ALL, "tanchuxuanzetiao", False, merge(
        size(340, 48), {"textSize": 12, "mobile": {"textSize": 14}, "textColor": "FFFFFF"}, PARSED,
        sources("popover_thumb.png", ("popover_left.png", (7, 7, 110, 31)), "popover_center.png",
                "popover_right.png", "VLine_1.png"))),
    ("StatusBar(Android)", "McMobile", ALL, "zhuangtailan", False, merge(
        size(342, 20), sources(("statusbar_b.png", (1, 0, 222, 19))))),
    ("StatusBar(IOS)", "McMobile", ALL, "zhuangtailan", False, merge(
        size(342, 20), sources(("statusbar_a.png", (105, 1, 250, 19))))),
    ("NavigationBar", "McMobile", ALL, "daohanglan", False, merge(size(342, 46), bg("navigationbar.png"))),
    ("Keyboard", "McMobile", ALL, "jianpan", False, merge(
        size(342, 240), {"landscapeWidth": 522, "landscapeHeight": 178},
        sources("keyboard_wide_number.png", "keyboard_wide_letter.png", "keyboard_wide_grid.png",
                "keyboard_number.png", "keyboard_letter.png", "keyboard_grid.png"))),
    ("PointyButton", "McMobile", ALL, "jianjiaoanniu", False, merge(size(80, 24, (100, 42)), text(), WHITE_GROUND)),
    ("TimePicker", "McMobile", ALL, "shijianxuanzeqi", False, merge(size(300, 283), bg("timepicker.png"))),
    ("LetterNavigation", "McMobile", ALL, "zimudaohang", False, size(16, 502)),
    ("Avatar(Mobile)", "McMobile", ALL, "lianxiren", False, merge(size(342, 437), sources("avatar_mobile.png"))),
    ("QuickContact", "McMobile", ALL, "bohaoyemian", False, merge(size(300, 463), bg("quickcontact.png"))),
    # static pictures
    ("QRCode", "McStatic", ALL, "erweima", False, merge(size(120, 120), bg("QRCode.png"))),
    ("Calendar", "McStatic", ALL, "rili", False, merge(size(180, 150), sources("calendar.png"))),
    ("VolumeSlider", "McStatic", ALL, "yinliang", False, merge(size(70, 18), sources(("volumeslider.png", (49, 0, 65, 0))))),
    ("VideoPlayer", "McStatic", ALL, "shipinbofangqi", False, merge(size(295, 197),
                                                                   sources(("videoplayer.png", (146, 2, 148, 166))))),
    ("Media_Control", "McStatic", ALL, "meitikongzhi", False, merge(size(108, 34), bg("media_control.png"))),
    ("Map", "McStatic", ALL, "ditu", False, merge(size(200, 180), bg("map.png"))),
    ("CoverFlow", "McStatic", ALL, "fengmianliulan", False, merge(
        size(400, 200), sources(("coverFlow.png", (310, 45, 683, 337))))),
    ("EditToolbar", "McStatic", ALL, "bianjigongjulan", False, merge(size(142, 27),
                                                                       bg("editToolbar.png", 140, 2, 141, 25))),
    ("FormattingToolbar", "McStatic", ALL, "geshigongjulan", False, merge(size(258, 27),
                                                                            bg("formatting.png", 248, 2, 250, 25))),
    # charts
    ("ColumnChartEx", "McChart", ALL, "zhuzhuangtu", False, merge(size(190, 176), text(), PARSED_MULTI)),
    ("BarChartEx", "McChart", ALL, "tiaoxingtu", False, merge(size(176, 190), text(), PARSED_MULTI)),
    ("LineChartEx", "McChart", ALL, "zhexiantu", False, merge(size(183, 164), text(), PARSED_MULTI)),
    ("PieChartEx", "McChart", ALL, "bingtu", False, merge(size(180, 180), text(), PARSED_MULTI)),
    # comments
    ("StickyNote", "McComment", ALL, "bianqiantiao", False, merge(size(109, 123), text(), MULTI,
                                                                    {"backGroundColor": "F1C232",
                                                                     "backGroundAlpha": 1})),
    ("Arrow", "McComment", ALL, "jiantou", False, merge(size(120, 120), text(), MULTI, sources("arrowPoint.png"))),
    ("CallOut", "McComment", ALL, "bianhao", False, merge(size(28, 28), {"textSize": 12, "IsMultilineText": True,
                                                                         "backGroundColor": "FFCC00",
                                                                         "backGroundAlpha": 1})),
    ("HCurly", "McComment", ALL, "shuipinghuakuohao", False, merge(size(182, 44), text(), MULTI,
                                                                     {"backGroundColor": "666666",
                                                                      "backGroundAlpha": 1})),
    ("VCurly", "McComment", ALL, "chuizhihuakuohao", False, merge(size(180, 182), text(), MULTI,
                                                                    {"backGroundColor": "666666",
                                                                     "backGroundAlpha": 1})),
    ("Graffiti", "McComment", ALL, "tuya", False, merge(size(200, 150), {"backGroundColor": "FF0000",
                                                                         "backGroundAlpha": 1})),
    ("RedX", "McComment", ALL, "hongcha", False, merge(size(120, 120), bg("redx.png"))),
    ("ScratchOut", "McComment", ALL, "tumo", False, merge(size(265, 132), bg("scratchOut.png"))),
    # kept for pages of earlier projects, not offered in a library category
    ("TopField", "McRapid", PHONE_ONLY, "", False, merge(size(120, 48), {"backGroundColor": "FFFFFF"},
                                                        bg("TopField.png"))),
    ("BottomField", "McRapid", PHONE_ONLY, "", False, merge(size(120, 48), {"backGroundColor": "FFFFFF"},
                                                           bg("BottomField.png"))),
    ("BigTitle", "McWord", ALL, "", False, merge(size(232, 83), {"textSize": 40, "textColor": "000000"})),
    ("Subtitle", "McWord", ALL, "", False, merge(size(93, 35), {"textSize": 18, "textColor": "000000"})),
    ("Triangle", "", ALL, "sanjiaoxing", True, {}),
    ("IconLabel", "", ALL, "", False, merge(size(24, 24, (32, 32)), text(), sources("Empty.png"))),
    ("ComboBox", "", ALL, "", False, merge(size(102, 24, (102, 36)), text(), PARSED_MULTI,
                                           {"borderColor": "666666", "borderAlpha": 1})),
    ("Form", "", ALL, "", False, merge(size(300, 300), text(), PARSED_MULTI, WHITE_BOX)),
    ("IconButton", "", ALL, "", False, merge(size(24, 24), {"iconColor": "444444", "iconAlpha": 1}, sources("gt.png"))),
    ("ModalScreen", "", ALL, "zhezhao", False, merge(size(318, 240), {"backGroundAlpha": 0.4,
                                                                      "backGroundColor": "000000"})),
    ("PageControl", "", [""], "fenyeqi", False, size(80, 12)),
    ("IPhone", "", DEVICE, "", False, merge(
        size(400, 702), {"stateBarHeight": 20, "topBarHeight": 40},
        sources(("phone_frame_a.png", (30, 87, 372, 609)), ("phone_status_bar_a.png", (96, 0, 259, 0)),
                ("HLine_1.png", (1, 0, 79, 0))))),
    ("IPad", "", DEVICE, "", False, merge(size(537, 702), sources(("tablet_frame_a.png", (34, 53, 506, 635))))),
    ("Phone", "", DEVICE, "", False, merge(
        size(400, 702), {"stateBarHeight": 20, "topBarHeight": 40},
        sources(("phone_frame_b.png", (30, 60, 372, 607)), ("phone_status_bar_b.png", (96, 0, 259, 0)),
                ("HLine_1.png", (1, 0, 79, 0))))),
    ("TabletPC", "", DEVICE, "", False, merge(size(537, 702), sources(("tablet_frame_b.png", (33, 35, 505, 637))))),
    ("AlarmIcon", "", ALL, "", False, merge(size(60, 60), sources(("alarmIcon.png", (25, 25, 100, 100)),
                                                                   "alarm.png", "Email.png"))),
    ("TimePicker2", "", ALL, "shizhong", False, merge(size(300, 389), bg("timepicker2.png"))),
    ("Webcam", "", ALL, "", False, merge(size(200, 180), bg("webcam.png"))),
    ("ColumnChart", "", ALL, "", False, size(190, 176)),
    ("BarChart", "", ALL, "", False, size(176, 190)),
    ("LineChart", "", ALL, "", False, merge(size(183, 164), bg("lineChart.png"))),
    ("PieChart", "", ALL, "", False, merge(size(180, 180), bg("pieChart.png"))),
]


def build():
    models = []
    for type_id, classify, platforms, search, use2x, row in MODELS:
        model = {"ID": type_id, "platform": [{"owner": p} for p in platforms], "classify": {"owner": classify},
                 "searchText": search}
        if use2x:
            model["use-2x"] = True
        model.update(row)
        models.append(model)
    ids = [m["ID"] for m in models]
    assert len(ids) == len(set(ids)) == 132, len(ids)
    return {"comModels": models}


def main():
    target = Path(__file__).resolve().parent.parent / "comsModel.json"
    text = json.dumps(build(), ensure_ascii=False, indent=2)
    target.write_bytes(b"\xef\xbb\xbf" + (text + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
