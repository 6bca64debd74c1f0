#pragma once

struct PageSetupLayout;

// The page-setup windows' tables: the West Bengal family (tbl_WBAlignments), the default layout
// (tbl_DLAlignments) and Kerala (tbl_KLAlignments); Gujarat, Karnataka and Tamil Nadu
// (src/certificates/gj_ka/gj_ka_page_setup.cpp, src/certificates/tn/tn_page_setup.cpp).
const PageSetupLayout& WBPageSetupLayout();
const PageSetupLayout& DLPageSetupLayout();
const PageSetupLayout& KLPageSetupLayout();
const PageSetupLayout& GJPageSetupLayout();
const PageSetupLayout& KAPageSetupLayout();
const PageSetupLayout& TNPageSetupLayout();
