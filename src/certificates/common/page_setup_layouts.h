#pragma once

struct PageSetupLayout;

// The page-setup windows' tables: the West Bengal family (tbl_WBAlignments), the default layout
// (tbl_DLAlignments) and Kerala (tbl_KLAlignments).
const PageSetupLayout& WBPageSetupLayout();
const PageSetupLayout& DLPageSetupLayout();
const PageSetupLayout& KLPageSetupLayout();
