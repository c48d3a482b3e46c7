// The utility modules IO, SYSTEM, CHKDISK, CURDRIVE and FINDFILE live here.
