/*
 * Stores the title block, the chosen output kind and the PDF page texts with their start-up
 * values. ResetTitleBlockState returns each of them to those values, with each PDF text field
 * emptied.
 */
#include "planner/engine/TitleBlock.h"

std::string CompanyName;
std::string AuthorName;
std::string SiteName;
std::string ProposalNumber;
double ProposalDate = 0;
int32_t PrintOption = poGraph;
std::string PatternFileName;

bool GraphPage = false;
bool ShowVerticalPattern = false;

TAzimuthPdfText AzimuthPdfText;
TElevationPdfText ElevationPdfText;

void ResetTitleBlockState()
{
    CompanyName.clear();
    AuthorName.clear();
    SiteName.clear();
    ProposalNumber.clear();
    ProposalDate = 0;
    PrintOption = poGraph;
    PatternFileName.clear();
    GraphPage = ShowVerticalPattern = false;
    AzimuthPdfText = {};
    ElevationPdfText = {};
}
